#pragma once
// Points the process's standard input at another handle while it lives (Windows tests).
#include <windows.h>

class CStandardInputSwap {
public:
    explicit CStandardInputSwap(HANDLE input) : m_saved(GetStdHandle(STD_INPUT_HANDLE)) {
        SetStdHandle(STD_INPUT_HANDLE, input);
    }
    ~CStandardInputSwap() { SetStdHandle(STD_INPUT_HANDLE, m_saved); }
    CStandardInputSwap(const CStandardInputSwap&) = delete;
    CStandardInputSwap& operator=(const CStandardInputSwap&) = delete;

private:
    HANDLE m_saved;
};
