#pragma once
// Scans of a whole fleet by the window (bench_fleet --scan) against `kandrel-devsim --generate N`
// on loopback: whether every device is listed, the longest time the window's event loop was
// blocked, how late a heading click was answered, and how long after the simulator's last reply
// the scan ended beyond its quiet second. The simulator's last reply is the last moment its
// threads were busy sending (their run time in /proc/PID/task/*/schedstat, sampled every
// millisecond); on loopback a datagram is in the receiver's socket when its send returns.
#include <string>
#include <vector>

#include "bench/bench_figure.h"

class CFleetHarness {
public:
    CFleetHarness(std::string devsimPath, std::string fleetPath);
    // The event-loop figure of a scan of `devices` devices without input, and the click figures
    // of a scan with heading clicks.
    bool RunResponsiveness(int devices, std::vector<BenchFigure>* figures, std::string* error);
    // The median over `rounds` scans of the time from the last reply to the scan's end, less
    // the quiet second.
    bool RunTail(int devices, int rounds, std::vector<BenchFigure>* figures, std::string* error);

private:
    struct Scan {
        int rows = 0;
        double longestBlockMs = 0;
        double longestBlockCpuMs = 0;
        double longestClickBlockMs = 0;
        int clicks = 0;
        double slowestClickMs = 0;
        double tailSeconds = 0;  // scan end - last reply - 1 s
    };
    // `clicks` as bench_fleet --clicks takes it.
    bool RunScan(int devices, const char* clicks, Scan* scan, std::string* error);

    std::string m_devsim;
    std::string m_fleet;
};
