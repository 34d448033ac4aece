#include "gui/qt/transfer_dlg.h"

#include <algorithm>

#include <QListWidget>
#include <QPointer>
#include <QScrollBar>

#include "gui/qt/transfer_progress_bar.h"
#include "gui/qt/ui_call_queue.h"
#include "platform/ui_bridge.h"
#include "transfer/bridged_line_sink.h"
#include "transfer/transfer_job.h"
#include "transfer/transfer_outcome.h"

CTransferDlg::CTransferDlg(QWidget* parent) : CTemplateDialog(kTemplateId, parent) {}

CTransferDlg::~CTransferDlg() { DetachLog(); }

void CTransferDlg::SetJob(const CDeviceInfo* device, const std::string& path, int32_t mode) {
    m_pDevice = device;
    m_strPath = path;
    m_nMode = mode;
}

void CTransferDlg::DoDataExchange() { m_lbLog = ItemAs<QListWidget>(kIdLog); }

bool CTransferDlg::OnInitDialog() {
    DoDataExchange();
    if (m_lbLog != nullptr) {
        // Both scroll bars; the list follows its newest line (StartJob).
        m_lbLog->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_lbLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_lbLog->setAutoScroll(false);
        // The bar takes the room between the log and the dialog's bottom edge.
        m_pProgressBar = new CTransferProgressBar(this);
        const QRect log = m_lbLog->geometry();
        const int height = std::min(18, std::max(8, this->height() - log.bottom() - 10));
        m_pProgressBar->setGeometry(log.left(), log.bottom() + 5, log.width(), height);
        m_pProgressBar->show();
    }
    StartJob();
    return true;
}

void CTransferDlg::StartJob() {
    QPointer<QListWidget> list(m_lbLog);
    QPointer<CTransferProgressBar> progressBar(m_pProgressBar);
    m_pSink = std::make_shared<CBridgedLineSink>(
        CUiCallQueue::MakeBridge(),
        [list](const std::string& line) {
            if (!list) return;
            // The newest line stays in sight, unless the user has scrolled up to read.
            const QScrollBar* bar = list->verticalScrollBar();
            const bool follow = bar->value() == bar->maximum();
            list->addItem(QString::fromLocal8Bit(line.data(), qsizetype(line.size())));
            if (follow) list->scrollToBottom();
        },
        [progressBar](const CBridgedLineSink::Progress& progress) {
            if (progressBar) progressBar->Show(progress);
        });
    g_transferJob.m_device.reset();
    if (m_pDevice != nullptr) g_transferJob.m_device = *m_pDevice;
    g_transferJob.m_pSink = m_pSink;
    g_transferJob.m_strPath = m_strPath;
    g_transferJob.m_nMode = m_nMode;
    g_transferJob.m_pProgress = m_pSink;
    // The job thread takes its own copy of the record before this call returns; the log ends
    // with a line that says whether the transfer succeeded.
    CTransferOutcome::StartJob(g_transferJob);
    m_pDevice = nullptr;
}

void CTransferDlg::DetachLog() {
    if (m_pSink) m_pSink->Detach();
}

void CTransferDlg::done(int result) {
    // OK, Cancel, Escape and the close box all end here: from now on no line reaches the list.
    DetachLog();
    CTemplateDialog::done(result);
}
