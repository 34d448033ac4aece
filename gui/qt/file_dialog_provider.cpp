/*
 * Turns a request into a configured QFileDialog, runs it modally and gives back the chosen path in
 * the file system's encoding. When a hook is installed it answers in place of the dialog, and no
 * Qt dialog is created.
 */
#include "gui/qt/file_dialog_provider.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace {
CFileDialogProvider::Hook& CurrentHook() {
    static CFileDialogProvider::Hook hook;
    return hook;
}
}  // namespace

// The old hook is handed back so that a caller can put it in again when it is done, which lets
// hooks nest.
CFileDialogProvider::Hook CFileDialogProvider::SetHook(Hook hook) {
    Hook previous = std::move(CurrentHook());
    CurrentHook() = std::move(hook);
    return previous;
}

std::string CFileDialogProvider::NameFilter(const std::pair<std::string, std::string>& entry) {
    // Here "*.*" would skip names without a dot, which the original's "*.*" lists.
    const std::string pattern = entry.second == "*.*" ? "*" : entry.second;
    return entry.first + " (" + pattern + ")";
}

std::optional<std::string> CFileDialogProvider::Run(QWidget* owner,
                                                    const FileDialogRequest& request) {
    if (const Hook& hook = CurrentHook()) return hook(owner, request);

    QFileDialog dialog(owner, QString::fromStdString(request.m_strTitle));
    dialog.setAcceptMode(request.m_bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The open dialogs take names of files that do not exist; the job reports the failed read.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString());
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    QStringList filters;
    for (const auto& entry : request.m_filters) {
        filters << QString::fromStdString(NameFilter(entry));
    }
    dialog.setNameFilters(filters);
    // The request counts entries from 1 and Qt's list from 0: entry 2 is index 1. A value of 0
    // becomes -1 and, like one past the end, leaves Qt's own choice of filter.
    const int initial = request.m_nInitialFilter - 1;
    if (initial >= 0 && initial < filters.size()) dialog.selectNameFilter(filters.at(initial));
    if (request.m_bSuffixFromFilter) {
        // For an index in range "*.csv" gives "csv", while "*.*" and patterns not starting with
        // "*." give no suffix. An index out of range also gives none, which covers the -1 of a
        // failed indexOf below. The lambda refers to the request, which outlives the local dialog
        // and its connection.
        const auto suffixOf = [&request](int entry) {
            if (entry < 0 || entry >= int(request.m_filters.size())) return QString();
            const std::string& pattern = request.m_filters[size_t(entry)].second;
            return pattern.rfind("*.", 0) == 0 && pattern != "*.*"
                       ? QString::fromStdString(pattern.substr(2))
                       : QString();
        };
        dialog.setDefaultSuffix(suffixOf(initial));
        // The suffix has to follow the user's choice: after a change from "*.csv" to "*.*", a name
        // typed without an extension must stay as typed.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, filters, suffixOf](const QString& filter) {
                             dialog.setDefaultSuffix(suffixOf(int(filters.indexOf(filter))));
                         });
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return QFile::encodeName(files.first()).toStdString();
}
