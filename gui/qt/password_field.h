#pragma once
// A device password field, shared by the configure and Assign Addresses dialogs: masked with
// '*', single-byte (Latin-1) characters the request can carry, no longer than it takes. Its text
// is taken once, with every copy on the way wiped and the field cleared.
#include <string>

class QLineEdit;

class CPasswordField {
public:
    static void SetUp(QLineEdit* edit);
    // The typed password as single-byte text; the field is empty afterwards.
    static std::string Take(QLineEdit* edit);
};
