#pragma once
// Reads a socket's send time-out back from the system, in microseconds; -1 when it fails.
#include "platform/socket_api.h"

long ReadSendTimeoutMicroseconds(platform::SOCKET s);
