#pragma once
// The physical limit of one round: a bare reader that broadcasts one discovery request to
// 255.255.255.255 port 1532 and takes replies off its socket with recvmmsg, 64 at a time, until a
// second passes without any, asking for the same 32 MiB receive buffer as the scan (the cap
// decides what it gets). Nothing else runs in its process.

// The number of reply datagrams received; -1 when the socket could not be set up.
long BareReaderCount();
