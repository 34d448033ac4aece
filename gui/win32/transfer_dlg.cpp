#include "gui/win32/transfer_dlg.h"

#include <commctrl.h>

#include <algorithm>

#include "gui/win32/win32_call_queue.h"
#include "gui/win32/window_report.h"
#include "transfer/bridged_line_sink.h"
#include "transfer/transfer_job.h"
#include "transfer/transfer_outcome.h"

CTransferDlg::~CTransferDlg() {
    if (m_pSink) m_pSink->Detach();
}

void CTransferDlg::SetJob(const CDeviceInfo* device, const std::string& path, int32_t mode) {
    m_pDevice = device;
    m_strPath = path;
    m_nMode = mode;
}

BOOL CTransferDlg::OnInitDialog() {
    // The bar takes the room between the log and the dialog's bottom edge.
    RECT log{};
    GetWindowRect(Item(kIdLog), &log);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&log), 2);
    RECT client{};
    GetClientRect(Handle(), &client);
    const int height = std::min<int>(18, std::max<int>(8, client.bottom - log.bottom - 10));
    m_hProgress = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, log.left,
                                  log.bottom + 5, log.right - log.left, height, Handle(), nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ShowProgress(m_progress.Current());
    StartJob();
    return TRUE;
}

bool CTransferDlg::OnCommand(int id, int /*code*/) {
    if (id != IDOK && id != IDCANCEL) return false;
    // OK, Cancel, Enter, Escape and the close box all end here: no later line reaches the list.
    if (m_pSink) m_pSink->Detach();
    End(id);
    return true;
}

void CTransferDlg::StartJob() {
    HWND list = Item(kIdLog);
    std::shared_ptr<CWindowReport> report = CWindowReport::FromEnvironment();
    m_pSink = std::make_shared<CBridgedLineSink>(
        CWin32CallQueue::MakeBridge(),
        [list, report](const std::string& line) {
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
            if (report) report->Line("log " + line);
        },
        [this](const CBridgedLineSink::Progress& progress) {
            ShowProgress(m_progress.Apply(progress));
        });
    // emplace, not assignment: GCC 12 at -O3 takes optional's copy-assignment path for a read of
    // an unset string (-Wmaybe-uninitialized).
    if (m_pDevice != nullptr)
        g_transferJob.m_device.emplace(*m_pDevice);
    else
        g_transferJob.m_device.reset();
    g_transferJob.m_pSink = m_pSink;
    g_transferJob.m_strPath = m_strPath;
    g_transferJob.m_nMode = m_nMode;
    g_transferJob.m_pProgress = m_pSink;
    // The job takes its own copy of the record before this returns; its log ends with a line
    // that says whether the transfer succeeded.
    CTransferOutcome::StartJob(g_transferJob);
    m_pDevice = nullptr;
}

void CTransferDlg::ShowProgress(const CTransferProgressState::View& view) {
    if (m_hProgress == nullptr) return;
    LONG_PTR style = GetWindowLongPtrW(m_hProgress, GWL_STYLE);
    if (view.busy != ((style & PBS_MARQUEE) != 0)) {
        style = view.busy ? (style | PBS_MARQUEE) : (style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
        SetWindowLongPtrW(m_hProgress, GWL_STYLE, style);
        SendMessageW(m_hProgress, PBM_SETMARQUEE, view.busy ? TRUE : FALSE, 30);
    }
    if (!view.busy) {
        SendMessageW(m_hProgress, PBM_SETRANGE32, 0, view.maximum);
        SendMessageW(m_hProgress, PBM_SETPOS, static_cast<WPARAM>(view.value), 0);
    }
    // The bar draws no text of its own: the dialog's caption stays "Dialog"; the text goes to
    // the bar's tooltip-free window text for whoever reads it (tests, accessibility).
    SetWindowTextA(m_hProgress, view.text.c_str());
}
