#pragma once
// The fixture of tests that drive the main window's commands: message boxes are caught, the
// settings question is caught and answered with `m_answer`, and the window is created without
// its first scan. At the end every scan and worker has finished before the hooks go back.
#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/main_dlg.h"
#include "gui/qt/settings_warning.h"
#include "platform/message_box.h"
#include "platform/worker_thread.h"
#include "tests/gui/qt/commands_test_support.h"

class WindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousBoxHook = platform::CMessageBox::SetHook(
            [this](const std::string& text, platform::MessageIcon) { m_boxes.push_back(text); });
        // Loopback addresses draw the settings check's reasons: the question is answered here.
        m_previousAskHook = CSettingsWarning::SetHook([this](const QString& text) {
            m_questions.push_back(text.toStdString());
            return m_answer;
        });
        m_window = std::make_unique<CMainDlg>(nullptr, false);
        ASSERT_TRUE(m_window->Create());
    }
    void TearDown() override {
        EXPECT_TRUE(PumpUntil([] { return g_scanBusy.load() == 0; }));
        m_window.reset();
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
        platform::CMessageBox::SetHook(m_previousBoxHook);
        CSettingsWarning::SetHook(m_previousAskHook);
    }
    // A plain scan into the window's list, waited for to its end.
    void ScanAndWait() {
        m_window->Scan().Start(m_window->DeviceListSink());
        ASSERT_TRUE(PumpUntil([] { return g_scanBusy.load() == 0; }));
    }

    std::unique_ptr<CMainDlg> m_window;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_questions;
    bool m_answer = true;

private:
    CSettingsWarning::AskHook m_previousAskHook;
    platform::CMessageBox::Hook m_previousBoxHook;
};
