#pragma once
// The About box, built from template 100: the icon, the caption "Info über Kndrl" and an OK
// button. Modal; its result is not used.
#include "gui/qt/dialogs/template_dialog.h"

class CAboutDlg : public CTemplateDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;
};
