#pragma once
// The sockets of the transfers that are running now. When the process exits, ShutdownAll wakes
// every wait on them so that the jobs end promptly; from then on no new transfer socket is made
// until Reset.
#include "platform/socket_api.h"

class CActiveSockets {
public:
    // Registers a new socket; false (socket not registered) once ShutdownAll has run.
    static bool Add(platform::SOCKET s);
    // Forgets the socket; call before closing it so that a reused number is never shut down.
    static void Remove(platform::SOCKET s);
    // Shuts down every registered socket and refuses new ones.
    static void ShutdownAll();
    static bool IsAborting();
    // Accepts new sockets again (tests; a front end that keeps running).
    static void Reset();
};
