#pragma once
// The periods the window can rescan at by itself ("Rescan Every..."), their texts, and the
// stored form: the period in whole seconds, 0 for off. A stored value that is not one of the
// choices reads as off, so a hand-edited setting never starts scans at an odd pace.
#include <string>
#include <vector>

struct RescanChoice {
    int seconds = 0;  // 0: off
    const char* text = "";
};

class CRescanPeriod {
public:
    // Off first, then the periods from the shortest.
    static const std::vector<RescanChoice>& Choices();
    // The index in Choices() of `seconds`; 0 (off) when it is none of them.
    static size_t IndexOf(int seconds);
    // The period a stored text names; 0 when it names none of the choices.
    static int Parse(const std::string& text);
};
