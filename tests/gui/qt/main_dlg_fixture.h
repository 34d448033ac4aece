#pragma once
// The main window tests' fixture: each test keeps the window's stored settings in its own folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QItemSelectionModel>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include <sys/stat.h>

#include "gui/qt/main_dlg.h"

// Each test keeps the stored rectangle in its own folder.
class MainDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    }
    static QSettings Key() { return QSettings("Quorvelin", "Kndrl"); }
    // The settings file's inode: a rewrite (new file renamed into place) changes it.
    static ino_t SettingsFileId() {
        struct stat info {};
        const QByteArray path = QFile::encodeName(Key().fileName());
        return ::stat(path.constData(), &info) == 0 ? info.st_ino : ino_t{0};
    }
    static void StoreValues(const std::map<QString, QString>& values) {
        QSettings key = Key();
        for (const auto& [name, text] : values) key.setValue(name, text);
    }
    static void Select(CMainDlg& dlg, const std::vector<int>& rows) {
        for (int row : rows)
            dlg.List()->selectionModel()->select(
                dlg.List()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QTemporaryDir dir;
};
