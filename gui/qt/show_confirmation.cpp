/*
 * Appends a fixed question to the caller's warning and gets the answer from the installed answerer
 * or, without one, from a message box where No is the default.
 */
#include "gui/qt/show_confirmation.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

CShowConfirmation::Answerer& Current() {
    static CShowConfirmation::Answerer answerer;
    return answerer;
}

}  // namespace

CShowConfirmation::Answerer CShowConfirmation::SetAnswerer(Answerer answerer) {
    // A moved-from std::function has an unspecified state, so the slot is assigned anew right
    // after.
    Answerer previous = std::move(Current());
    Current() = std::move(answerer);
    return previous;
}

bool CShowConfirmation::Ask(QWidget* parent, const QString& warning) {
    const QString question = warning + QStringLiteral("\n\nOpen the device's web page anyway?");
    if (Current()) return Current()(question);
    return QMessageBox::question(parent, QCoreApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
