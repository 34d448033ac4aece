#pragma once
// What the transfer dialog's progress bar shows for the job's progress reports: the bytes sent
// or received so far of the whole, "X of Y bytes (P%)"; a busy bar with "Waiting for status..."
// while a firmware upload waits for the device; at the end the last bytes again, full when any
// were moved. Before the first report the bar is empty and says nothing.
#include <cstdint>
#include <string>

#include "transfer/bridged_line_sink.h"

class CTransferProgressState {
public:
    struct View {
        bool busy = false;  // a bar that moves without a value
        int maximum = 1;
        int value = 0;
        std::string text;
    };

    // Takes one report and gives the bar's new look.
    const View& Apply(const CBridgedLineSink::Progress& progress);
    const View& Current() const { return m_view; }

private:
    void ShowBytes(int64_t done, int64_t total);
    void SetValue(int value);

    View m_view;
    std::string m_bytesText;  // "X of Y bytes", the part of the text the value does not change
    int64_t m_nDone = 0;      // the last byte report, shown again when a wait ends
    int64_t m_nTotal = -1;
};
