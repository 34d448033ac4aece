#include "cli/configure/scoped_message_hook.h"

CScopedMessageHook::CScopedMessageHook(std::ostream& err, std::string prefix)
    : m_previous(platform::CMessageBox::SetHook(
          [&err, prefix = std::move(prefix)](const std::string& text, platform::MessageIcon) {
              err << prefix << text << "\n";
          })) {}

CScopedMessageHook::~CScopedMessageHook() { platform::CMessageBox::SetHook(m_previous); }
