/*
 * Hands an address to the installed hook or, when there is none, to the desktop. SetHook and Open
 * share the one hook kept in a function-local static.
 */
#include "gui/qt/url_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <utility>

namespace {
CUrlOpener::Hook& CurrentHook() {
    static CUrlOpener::Hook hook;
    return hook;
}
}  // namespace

CUrlOpener::Hook CUrlOpener::SetHook(Hook hook) {
    Hook previous = std::move(CurrentHook());
    CurrentHook() = std::move(hook);
    return previous;
}

void CUrlOpener::Open(const std::string& url) {
    if (const Hook& hook = CurrentHook()) {
        hook(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}
