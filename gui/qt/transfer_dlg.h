#pragma once
// The modal window in which one device transfer runs (template 131). Initialising it starts the
// job on its own thread; the job's lines appear one below the other in list box 1024, which
// follows the newest line, and a last line says "Done." or "Failed: " with the reason. OK and
// Cancel only close the window: the job runs on to its end, and its later lines are dropped.
// Below the log a progress bar follows the bytes of an upload or download (CTransferProgressBar).
#include <cstdint>
#include <memory>
#include <string>

#include "discovery/model/device_info.h"
#include "gui/qt/dialogs/template_dialog.h"

class QListWidget;
class CBridgedLineSink;
class CTransferProgressBar;

class CTransferDlg : public CTemplateDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 131;
    static constexpr int kIdLog = 1024;

    explicit CTransferDlg(QWidget* parent = nullptr);
    ~CTransferDlg() override;

    // `device` must stay valid until the dialog has initialised; the job takes its own copy.
    void SetJob(const CDeviceInfo* device, const std::string& path, int32_t mode);

    void done(int result) override;
    // The bar below the log; null before the dialog is created.
    CTransferProgressBar* ProgressBar() const { return m_pProgressBar; }

protected:
    bool OnInitDialog() override;

private:
    void DoDataExchange();
    // Fills g_transferJob and starts the job thread with a sink that feeds m_lbLog.
    void StartJob();
    // Stops lines from reaching m_lbLog; the job goes on.
    void DetachLog();

    const CDeviceInfo* m_pDevice = nullptr;
    std::string m_strPath;
    QListWidget* m_lbLog = nullptr;
    int32_t m_nMode = 0;
    CTransferProgressBar* m_pProgressBar = nullptr;
    std::shared_ptr<CBridgedLineSink> m_pSink;
};
