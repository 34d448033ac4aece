#pragma once
// The window's scan as the fleet benchmark sees it from inside: the real main window scans
// 127.255.255.255:PORT while a 1 ms timer on the UI thread records the longest time the event
// loop did not come round while the list filled. Heading clicks ("Mac Address") come from the
// probe itself (posted every 250 ms and timed until the window has sorted), from outside (a
// person or xdotool; each answer is reported with the rows listed at that moment) or not at all.
// Prints one JSON object once the scan has ended; with `screenshot` it scrolls to the last row
// first and saves the window as a PNG.
enum class FleetClicks { None, Posted, External };

int RunFleetScan(const char* port, FleetClicks clicks, const char* screenshot, int argc,
                 char** argv);
