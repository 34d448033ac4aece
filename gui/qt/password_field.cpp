#include "gui/qt/password_field.h"

#include <QLineEdit>
#include <QValidator>

#include "gui/shared/configure_form.h"
#include "platform/secret_memory.h"

namespace {
// The request carries the password as single-byte text: only Latin-1 characters can be typed,
// so every typed character is one byte and the length limit is exact.
class PasswordValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*position*/) const override {
        for (const QChar c : input) {
            if (c.unicode() > 0xFF ||
                !CConfigureForm::PasswordCharAllowed(static_cast<unsigned char>(c.unicode())))
                return Invalid;
        }
        return Acceptable;
    }
};
}  // namespace

void CPasswordField::SetUp(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // A longer password could never reach the request, which carries at most this many bytes.
    edit->setMaxLength(static_cast<int>(CConfigureForm::PasswordMax()));
    edit->setValidator(new PasswordValidator(edit));
}

std::string CPasswordField::Take(QLineEdit* edit) {
    QByteArray typed = edit->text().toLatin1();
    std::string password;
    password.reserve(static_cast<size_t>(typed.size()) + 1);
    password.assign(typed.constData(), static_cast<size_t>(typed.size()));
    platform::CSecretMemory::Wipe(typed.data(), static_cast<size_t>(typed.size()));
    edit->clear();
    return password;
}
