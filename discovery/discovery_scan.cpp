// Scan implementation: to be written.
#include "discovery/discovery_scan.h"
