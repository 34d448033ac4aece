// Show on a device outside its interface's subnet, or sharing its address, asks first; a device
// without a mark opens at once. The window's rows carry where each device answered.
#include <gtest/gtest.h>

#include <QTableView>

#include "gui/qt/main_dlg.h"
#include "gui/qt/show_confirmation.h"
#include "gui/qt/url_opener.h"
#include "gui/shared/command_ids.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Replaces the URL opener and the question box with recorders, so a test can read which address
// was opened and which question was asked, and can choose the answer beforehand.
class ShowConfirmationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetHook and SetAnswerer return what was installed before; both values are kept so that
        // TearDown can put them back for the tests that follow.
        m_previousUrlHook =
            CUrlOpener::SetHook([this](const std::string& url) { m_urls.push_back(url); });
        // The lambda reads m_answer when the question comes up, not when it is installed, so a
        // test may change the answer between two commands.
        m_previousAnswerer = CShowConfirmation::SetAnswerer([this](const QString& question) {
            m_questions.push_back(question);
            return m_answer;
        });
        m_window = std::make_unique<CMainDlg>(nullptr, false);
        ASSERT_TRUE(m_window->Create());
    }
    void TearDown() override {
        // The window goes first, while the hooks it may still call refer to a live fixture. Both
        // hooks capture this, so they must be replaced before the fixture ends.
        m_window.reset();
        CUrlOpener::SetHook(m_previousUrlHook);
        CShowConfirmation::SetAnswerer(m_previousAnswerer);
    }

    // Only the last MAC byte is set here, so two calls with one address and different bytes give
    // two devices that share that address.
    void Add(uint32_t ip, uint8_t macByte, const DeviceOrigin& origin) {
        TestDevice device;
        device.ip = ip;
        device.mac[5] = macByte;
        m_window->DeviceList().AddDeviceFrom(device.Make(), origin);
    }
    void Select(int row) {
        // The Select flag below adds to the current selection, so without this clearing the row of
        // the previous case would stay selected too.
        m_window->List()->selectionModel()->clearSelection();
        m_window->List()->selectionModel()->select(
            m_window->List()->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<CMainDlg> m_window;
    std::vector<std::string> m_urls;
    std::vector<QString> m_questions;
    bool m_answer = false;

private:
    CUrlOpener::Hook m_previousUrlHook;
    CShowConfirmation::Answerer m_previousAnswerer;
};

TEST_F(ShowConfirmationTest, AsksBeforeOpeningAMarkedDevice) {
    Add(0xC612010Au, 1, DeviceOrigin{"eth1", 3, true});   // row 0: 198.18.1.10, fine
    Add(0xC6120305u, 2, DeviceOrigin{"eth1", 3, false});  // row 3: outside the subnet
    Add(0xC6120114u, 3, DeviceOrigin{"eth1", 3, true});   // rows 1 and 2 share 198.18.1.20
    Add(0xC6120114u, 4, DeviceOrigin{"eth1", 3, true});
    struct Case {
        const char* name;
        int row;
        bool answer;
        bool asked;
        const char* url;
    };
    const Case cases[] = {
        {"no mark: opens at once", 0, false, false, "http://198.18.1.10/"},
        {"shared address, declined", 1, false, true, nullptr},
        {"shared address, accepted", 2, true, true, "http://198.18.1.20/"},
        {"outside the subnet, declined", 3, false, true, nullptr},
        {"outside the subnet, accepted", 3, true, true, "http://198.18.3.5/"},
    };
    for (const Case& c : cases) {
        // The recorders grow over the whole test, so each case empties them to count its own
        // question and address.
        m_urls.clear();
        m_questions.clear();
        m_answer = c.answer;
        Select(c.row);
        // The command counts as handled even when the question is declined, hence true in every
        // case.
        EXPECT_TRUE(m_window->OnCommand(IDC_SHOW)) << c.name;
        EXPECT_EQ(m_questions.size(), c.asked ? 1u : 0u) << c.name;
        EXPECT_EQ(m_urls, c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.name;
    }
    // The question says why.
    m_answer = false;
    m_questions.clear();
    Select(3);
    m_window->OnCommand(IDC_SHOW);
    // Fatal on purpose: front() below must not run on an empty vector.
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_TRUE(
        m_questions.front().startsWith(QStringLiteral("Outside the subnet of interface eth1")))
        << m_questions.front().toStdString();
}

TEST_F(ShowConfirmationTest, TheListMarksTheIpCellAndNamesTheInterface) {
    Add(0xC6120305u, 2, DeviceOrigin{"eth1", 3, false});
    Add(0xC612010Au, 1, DeviceOrigin{"eth0", 2, true});
    QAbstractItemModel* model = m_window->List()->model();
    const int ip = CDeviceTable::kColumnIp;
    EXPECT_FALSE(model->data(model->index(0, ip), Qt::DecorationRole).isValid());
    EXPECT_TRUE(model->data(model->index(1, ip), Qt::DecorationRole).isValid());
    EXPECT_EQ(model->data(model->index(0, CDeviceTable::kColumnMac), Qt::ToolTipRole).toString(),
              QStringLiteral("Interface: eth0"));
    EXPECT_TRUE(model->data(model->index(1, ip), Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("Outside the subnet of interface eth1")));
    // A second device on the first one's address marks both rows.
    Add(0xC612010Au, 5, DeviceOrigin{"eth0", 2, true});
    EXPECT_TRUE(model->data(model->index(0, ip), Qt::DecorationRole).isValid());
    EXPECT_TRUE(model->data(model->index(1, ip), Qt::DecorationRole).isValid());
}

}  // namespace
