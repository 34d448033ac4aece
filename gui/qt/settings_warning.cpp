/*
 * Decides whether settings may be sent by turning them into a question. Confirm composes the text,
 * takes an empty one as consent without asking, and hands any other to Ask, which calls the
 * installed hook or else shows a warning box.
 */
#include "gui/qt/settings_warning.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <utility>

#include "gui/shared/settings_warning_text.h"

namespace {

CSettingsWarning::AskHook& Hook() {
    // Built on first use, so the hook exists whenever SetHook or Ask is called.
    static CSettingsWarning::AskHook hook;
    return hook;
}

}  // namespace

CSettingsWarning::AskHook CSettingsWarning::SetHook(AskHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

bool CSettingsWarning::Confirm(QWidget* parent, const CNetSettings& settings,
                               const std::vector<uint32_t>& otherAddresses) {
    const std::string question = CSettingsWarningText::Compose(settings, otherAddresses);
    if (question.empty()) return true;
    return Ask(parent, QString::fromStdString(question));
}

bool CSettingsWarning::Ask(QWidget* parent, const QString& text) {
    if (Hook()) return Hook()(text);
    return QMessageBox::warning(parent, QCoreApplication::applicationName(), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}
