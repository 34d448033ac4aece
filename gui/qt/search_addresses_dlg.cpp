/*
 * Prompts for address ranges and starts one scan with them. Run shows the dialog modally; accept
 * passes the text to ParseRanges and lets the dialog close only when every item parses, leaving
 * the result in m_reach. Run then makes that reach the current one, calls startScan and puts the
 * previous one back.
 */
#include "gui/qt/search_addresses_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "gui/qt/qt_settings_storage.h"
#include "gui/shared/window_settings.h"

CSearchAddressesDlg::CSearchAddressesDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Search Addresses"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Ask every address of these ranges (A.B.C.D/N or A.B.C.D-E.F.G.H):"), this));
    m_edit = new QLineEdit(this);
    CQtSettingsStorage storage;
    m_edit->setText(QString::fromStdString(CWindowSettings(storage).LoadSearchRange()));
    layout->addWidget(m_edit);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->hide();
    layout->addWidget(m_error);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSearchAddressesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSearchAddressesDlg::reject);
    layout->addWidget(buttons);
}

void CSearchAddressesDlg::Run(QWidget* parent, const std::function<void()>& startScan) {
    CSearchAddressesDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return;
    // A scan takes its reach when it starts.
    const CScanReach saved = CScanReach::Current();
    // startScan has to pick up the reach before it returns, since a later read would find the
    // restored one.
    CScanReach::SetCurrent(dialog.Reach());
    startScan();
    CScanReach::SetCurrent(saved);
}

bool CSearchAddressesDlg::ParseRanges(const QString& text, CScanReach* reach, QString* error) {
    const QStringList items =
        text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (items.isEmpty()) {
        *error = QStringLiteral("Give at least one range.");
        return false;
    }
    // The old ranges are gone even if a later item fails, so a caller that needs them passes a
    // copy, as accept does.
    reach->ranges.clear();
    for (const QString& item : items) {
        std::string reason;
        if (!reach->AddRange(item.toStdString(), &reason)) {
            *error = QString::fromStdString(reason);
            return false;
        }
    }
    return true;
}

void CSearchAddressesDlg::accept() {
    QString error;
    // Starting from the current reach replaces its ranges and carries over whatever else it holds.
    CScanReach reach = CScanReach::Current();
    if (!ParseRanges(m_edit->text(), &reach, &error)) {
        m_error->setText(error);
        m_error->show();
        // Leaving without calling the base accept keeps the dialog open for a correction.
        return;
    }
    m_reach = reach;
    CQtSettingsStorage storage;
    CWindowSettings(storage).StoreSearchRange(m_edit->text().trimmed().toStdString());
    QDialog::accept();
}
