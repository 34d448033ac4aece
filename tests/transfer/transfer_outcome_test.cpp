// The closing line of a transfer's log: "Done." for a transfer that did its job, "Failed: " and
// the reason otherwise, added after every line of the job.
#include "transfer/transfer_outcome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/worker_thread.h"
#include "tests/support/reply_builder.h"

namespace {

struct OutcomeCase {
    // Becomes the test's name through the lambda at the end of the suite, so it must be unique
    // there and hold only letters, digits and underscores.
    const char* name;
    // 1 when the job reported success, 0 when it did not; a 1 alone does not earn "Done.", as the
    // configurationUploadSendsNothing row shows.
    int jobResult;
    int32_t mode;
    const char* lastLine;
    const char* finalLine;
};

class TransferOutcomeLine : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(TransferOutcomeLine, SaysWhetherTheTransferDidItsJob) {
    const OutcomeCase& c = GetParam();
    EXPECT_EQ(CTransferOutcome::FinalLine(c.jobResult, c.mode, c.lastLine), c.finalLine);
}

// The failure rows cover different kinds of last line. One that already gives a reason is repeated
// after "Failed: ", while one that only tells progress is quoted, so "Uploading..." becomes:
// Failed: stopped after "Uploading...". An empty last line means that nothing was logged at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferOutcomeLine,
    ::testing::Values(
        OutcomeCase{"firmwareFlashed", 1, TRANSFER_FIRMWARE_UPLOAD, "System rebooting...", "Done."},
        OutcomeCase{"configurationWritten", 1, TRANSFER_CONFIG_DOWNLOAD, "Closing file.", "Done."},
        OutcomeCase{"configurationUploadSendsNothing", 1, TRANSFER_CONFIG_UPLOAD, "Connected!",
                    "Failed: a configuration upload sends nothing to the device"},
        OutcomeCase{"configurationUploadWithoutFile", 0, TRANSFER_CONFIG_UPLOAD,
                    "Unable to open file x.cfg", "Failed: Unable to open file x.cfg"},
        OutcomeCase{"noConnection", 0, TRANSFER_FIRMWARE_UPLOAD, "ERROR: Connection failed!",
                    "Failed: ERROR: Connection failed!"},
        OutcomeCase{"refusedImage", 0, TRANSFER_FIRMWARE_UPLOAD, "Status reply: invalid checksum!",
                    "Failed: Status reply: invalid checksum!"},
        OutcomeCase{"badConfiguration", 0, TRANSFER_CONFIG_DOWNLOAD, "CheckSum Failed!",
                    "Failed: CheckSum Failed!"},
        OutcomeCase{"oddReply", 0, TRANSFER_FIRMWARE_UPLOAD, "Unexpectrd antwort",
                    "Failed: Unexpectrd antwort"},
        OutcomeCase{"stoppedWhileSending", 0, TRANSFER_FIRMWARE_UPLOAD, "Uploading...",
                    "Failed: stopped after \"Uploading...\""},
        OutcomeCase{"noStatusAfterFlashing", 0, TRANSFER_FIRMWARE_UPLOAD,
                    "Status reply: Flashing started!",
                    "Failed: stopped after \"Status reply: Flashing started!\""},
        OutcomeCase{"noLineAtAll", 0, TRANSFER_FIRMWARE_UPLOAD, "",
                    "Failed: the transfer did not start"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& row) { return std::string(row.param.name); });

// The job adds lines from a worker thread while the test owns the sink, so both methods take the
// mutex.
class CollectingSink : public CLineSink {
public:
    bool AddLine(const std::string& line) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
        return true;
    }
    // Returns a copy made under the lock, so the caller can go through it while lines are still
    // being added.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// A job that cannot read its file never touches the network; its log ends with the reason.
TEST(TransferOutcomeJob, FinalLineComesAfterTheJobsOwnLines) {
    ReplyBuilder reply;
    reply.Mac({0x02, 0, 0, 4, 0, 1}).Version("V1");
    const auto buffer = reply.Buffer();
    auto sink = std::make_shared<CollectingSink>();
    TransferJob job;
    job.m_device.emplace(0x7F000002u, buffer.data(), reply.Size());
    job.m_pSink = sink;
    job.m_strPath = "/nonexistent/folder/image.bin";
    job.m_nMode = TRANSFER_FIRMWARE_UPLOAD;
    ASSERT_TRUE(CTransferOutcome::StartJob(job));
    // StartJob only tells that the job was started. Without this wait the lines could be read
    // before the closing one is there; 30 seconds bounds a job that hangs.
    ASSERT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));

    const std::vector<std::string> lines = sink->Lines();
    // Has to be an ASSERT: the checks below index up to 5 and must not run on a shorter log.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Upload Firmware!");
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // line is left open.
    EXPECT_EQ(lines[4].rfind("Unable to open file", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "Failed: " + lines[4]);
}

TEST(TransferOutcomeJob, AJobWithoutDeviceDoesNotStart) {
    TransferJob job;
    // The sink is set so that a missing sink cannot be the cause of the refusal.
    job.m_pSink = std::make_shared<CollectingSink>();
    EXPECT_FALSE(CTransferOutcome::StartJob(job));
}

}  // namespace
