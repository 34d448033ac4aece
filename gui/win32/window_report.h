#pragma once
// For tests that drive the window from outside: with KANDREL_WINDOW_REPORT naming a file, the
// window appends a line after its first paint and after every change of the list, with the
// screen positions of its rows and buttons, so a test clicks where the program says instead of
// guessing from fonts.
#include <windows.h>

#include <memory>
#include <string>

class CDeviceListView;

class CWindowReport {
public:
    // The report the environment asks for, or null.
    static std::unique_ptr<CWindowReport> FromEnvironment();
    explicit CWindowReport(std::string path) : m_strPath(std::move(path)) {}

    void Painted(HWND window, const CDeviceListView& list);
    void ListChanged(HWND window, const CDeviceListView& list);
    // Any other line (the transfer dialog's log).
    void Line(const std::string& line) { Write(line); }

private:
    void Write(const std::string& line);
    void WriteRows(HWND window, const CDeviceListView& list);

    std::string m_strPath;
    bool m_bPainted = false;
};
