/*
 * Reads the password through CPasswordReader, then accepts it only if it fits the request's field
 * and holds no NUL. The text stays in the member until the object ends, and a refused password is
 * wiped at once.
 */
#include "cli/configure/device_password.h"

#include "cli/configure/password_reader.h"
#include "discovery/model/wire_format.h"
#include "platform/secret_memory.h"

CDevicePassword::~CDevicePassword() { platform::CSecretMemory::Wipe(m_text); }

bool CDevicePassword::Read(std::istream& in, bool inIsTerminal, std::ostream& prompt,
                           std::string* error) {
    // The reader wipes the text itself on both failures, so these cases can return directly.
    switch (CPasswordReader::Read(in, inIsTerminal, prompt, &m_text)) {
        case CPasswordReader::Result::Unreadable:
            *error = "cannot read the password from standard input";
            return false;
        case CPasswordReader::Result::TooLong:
            *error = "the password line is longer than " +
                     std::to_string(CPasswordReader::kMaxLine) + " characters";
            return false;
        case CPasswordReader::Result::Read:
            break;
    }
    // The length is counted in bytes, so a character that UTF-8 encodes in two bytes counts twice.
    if (m_text.size() > NET_CONFIG_PASSWORD_MAX) {
        *error = "the password has " + std::to_string(m_text.size()) +
                 " characters; the device takes at most " + std::to_string(NET_CONFIG_PASSWORD_MAX);
    } else if (m_text.find('\0') != std::string::npos) {
        *error = "the password must not contain a NUL character";
    } else {
        return true;
    }
    // Only the two refusals above get here; their messages give the length at most, not the text.
    platform::CSecretMemory::Wipe(m_text);
    return false;
}
