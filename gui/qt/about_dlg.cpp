/*
 * Adds nothing to CTemplateDialog but the template number 100.
 */
#include "gui/qt/about_dlg.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CTemplateDialog(100, parent) {}

CAboutDlg::~CAboutDlg() = default;
