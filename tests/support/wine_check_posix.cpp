/*
 * Always answers no: Wine runs Windows programs, and this is the POSIX build.
 */
#include "tests/support/wine_check.h"

bool RunningUnderWine() { return false; }
