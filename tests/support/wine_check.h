#pragma once
// Whether the tests run under Wine rather than on Windows or Linux, for the few checks that meet
// one of Wine's known limits: those skip there with the reason below.

bool RunningUnderWine();

// Wine 8 binds a UDP socket to a loopback address that no interface carries (127.0.0.7) as
// 0.0.0.0, so on loopback all simulated devices answer from 127.0.0.1.
inline constexpr const char* kWineUdpSourceLimit =
    "under Wine 8 a UDP socket bound to 127.0.0.x (x > 1) sends from 127.0.0.1, so simulated "
    "devices cannot answer from their own loopback addresses";

// Wine gives a program a console only when it starts on a terminal; ctest starts tests on pipes.
inline constexpr const char* kNoConsole =
    "no console: the test started without a terminal (scripts/windows-tests.sh runs the console "
    "tests again on a pseudo-terminal)";
