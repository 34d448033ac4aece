#pragma once
// Opens a web page address in the desktop's own browser. Tests replace the opener with a hook
// that records the address, so that no browser ever starts during a test run.
#include <functional>
#include <string>

class CUrlOpener {
public:
    using Hook = std::function<void(const std::string& url)>;

    // Installs `hook` and returns the previous one; an empty hook restores the desktop browser.
    static Hook SetHook(Hook hook);
    // Failures of the browser start are not reported.
    static void Open(const std::string& url);
};
