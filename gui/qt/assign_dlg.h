#pragma once
// "Assign Addresses...": gives the devices ticked in a checklist (those listed as
// "<UNCONFIGURED>" at the start) consecutive addresses from a first address, with one netmask
// and gateway. Plan shows the plan as kandrel-cli assign makes and checks it, each row with the
// settings check's verdict; Assign asks before settings with reasons against them go out, then
// runs the plan off the UI thread with one password (CAssignJob) and shows each device's result.
// The window rescans when the run has ended. While it runs the dialog does not close.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "discovery/assign/assign_plan.h"
#include "discovery/model/device_table.h"
#include "gui/shared/assign_checklist.h"

class CIpAddressEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTreeWidget;
namespace platform {
class CUiBridge;
}

class CAssignDlg : public QDialog {
    Q_OBJECT
public:
    enum PlanColumn { kMac, kCurrentIp, kNewIp, kNetmask, kGateway, kVerdict, kResult };

    // `listed` is the window's list, read on the UI thread while the dialog lives; `rescan`
    // fills it again after a run.
    CAssignDlg(const CDeviceTable& listed, std::function<void()> rescan, QWidget* parent = nullptr);
    ~CAssignDlg() override;

    static void Run(QWidget* parent, const CDeviceTable& listed, std::function<void()> rescan);

    // Makes the plan from the checklist and the addresses and fills the table; false with the
    // reason shown when there is none.
    bool MakePlan();
    // Runs the shown plan; false when it did not start (no plan, No to the question, a scan
    // running, no thread).
    bool StartAssign();
    bool Running() const { return m_bRunning; }
    // Ignored while a run goes on.
    void reject() override;

    // The dialog's parts, for tests and screenshots.
    QTreeWidget* Checklist() const { return m_checklist; }
    CIpAddressEdit* FirstIp() const { return m_firstIp; }
    CIpAddressEdit* Netmask() const { return m_netmask; }
    CIpAddressEdit* Gateway() const { return m_gateway; }
    QTableWidget* PlanTable() const { return m_plan; }
    QLineEdit* Password() const { return m_password; }
    QPushButton* PlanButton() const { return m_btnPlan; }
    QPushButton* AssignButton() const { return m_btnAssign; }
    QLabel* Message() const { return m_message; }
    QListWidget* Log() const { return m_log; }

private:
    void FillChecklist();
    QWidget* MakeAddressRow();
    void ShowMessage(const QString& text);
    // The plan no longer matches the fields: Assign waits for a new one.
    void ForgetPlan();
    void OnDevice(size_t index, const std::string& oldIp, const std::string& result);
    void OnFinished(const std::string& summary, bool sent);
    void SetRunning(bool running);

    const CDeviceTable& m_listed;
    std::function<void()> m_rescan;
    std::vector<AssignChecklistRow> m_rows;
    CAssignPlan m_currentPlan;
    std::string m_question;  // asked before a plan with reasons against it goes out
    bool m_bHasPlan = false;
    bool m_bRunning = false;
    std::shared_ptr<platform::CUiBridge> m_bridge;
    QTreeWidget* m_checklist = nullptr;
    CIpAddressEdit* m_firstIp = nullptr;
    CIpAddressEdit* m_netmask = nullptr;
    CIpAddressEdit* m_gateway = nullptr;
    QTableWidget* m_plan = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_btnPlan = nullptr;
    QPushButton* m_btnAssign = nullptr;
    QPushButton* m_btnClose = nullptr;
    QLabel* m_message = nullptr;
    QListWidget* m_log = nullptr;
};
