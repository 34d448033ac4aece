#pragma once
// The device password of a configure or assign run: read once with CPasswordReader, checked
// against what the request's field holds, and wiped when the object ends. Core dumps stay off
// while it lives, so no copy of it can land on disk.
#include <istream>
#include <ostream>
#include <string>

#include "platform/secret_scope.h"

class CDevicePassword {
public:
    CDevicePassword() = default;
    ~CDevicePassword();
    CDevicePassword(const CDevicePassword&) = delete;
    CDevicePassword& operator=(const CDevicePassword&) = delete;

    // Reads the password (a prompt on `prompt` when `in` is a terminal); false with a one-line
    // reason, and nothing kept, when it cannot be read, is too long for the request or holds a
    // NUL character.
    bool Read(std::istream& in, bool inIsTerminal, std::ostream& prompt, std::string* error);
    const std::string& Text() const { return m_text; }

private:
    platform::CSecretScope m_noCoreDumps;  // before the text: it ends after the wipe
    std::string m_text;
};
