#pragma once
// Sends the scan's box texts ("Wrong Password") to a console stream while it lives, each after
// an optional prefix, and puts the previous hook back when it ends.
#include <ostream>
#include <string>

#include "platform/message_box.h"

class CScopedMessageHook {
public:
    explicit CScopedMessageHook(std::ostream& err, std::string prefix = "");
    ~CScopedMessageHook();
    CScopedMessageHook(const CScopedMessageHook&) = delete;
    CScopedMessageHook& operator=(const CScopedMessageHook&) = delete;

private:
    platform::CMessageBox::Hook m_previous;
};
