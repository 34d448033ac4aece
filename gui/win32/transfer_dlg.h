#pragma once
// The transfer dialog (template 131): starts the transfer job when it opens, shows each line the
// job writes in the list box (not sorted: lines keep their order) and the job's progress in a bar
// below it. Closing it at any moment leaves the job running; its later lines are dropped.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/shared/transfer_progress_state.h"
#include "gui/win32/dialog_base.h"

class CBridgedLineSink;
class CDeviceInfo;

class CTransferDlg : public CDialogBase {
public:
    static constexpr int kTemplateId = 131;
    static constexpr int kIdLog = 1024;
    CTransferDlg() : CDialogBase(kTemplateId) {}
    ~CTransferDlg() override;

    void SetJob(const CDeviceInfo* device, const std::string& path, int32_t mode);

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void StartJob();
    void ShowProgress(const CTransferProgressState::View& view);

    const CDeviceInfo* m_pDevice = nullptr;
    std::string m_strPath;
    int32_t m_nMode = 0;
    HWND m_hProgress = nullptr;
    CTransferProgressState m_progress;
    std::shared_ptr<CBridgedLineSink> m_pSink;
};
