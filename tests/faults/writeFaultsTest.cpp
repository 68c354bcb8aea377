#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "conversion/fileJob.h"
#include "failingCalls.h"
#include "fakeWindowServices.h"
#include "platform/posixFileAccess.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

using testing::ArmedFailure;
using testing::FailingCall;
using testing::FakeWindowServices;
using testing::readBytes;
using testing::TemporaryFolder;
using Names = std::set<std::string>;

constexpr std::string_view page = "caf\xE9 cr\xE8me";
constexpr std::string_view converted = "caf&eacute; cr&egrave;me\r\n";

// The real file access, with something done to the file after it was read and before it is
// written: the moment another program could change it.
class InterruptedFileAccess final : public FileAccess {
  public:
    explicit InterruptedFileAccess(std::function<void()> betweenPhases)
        : betweenPhases_(std::move(betweenPhases)) {}

    std::optional<std::string> readWhole(const std::string& path) override {
        std::optional<std::string> content = real_.readWhole(path);
        if (betweenPhases_) betweenPhases_();
        return content;
    }
    bool replaceWhole(const std::string& path, std::span<const std::string_view> parts) override {
        return real_.replaceWhole(path, parts);
    }

  private:
    PosixFileAccess real_;
    std::function<void()> betweenPhases_;
};

struct Outcome {
    std::string message;
    std::string content;  // what the path holds afterwards; empty when it is a folder
};

Outcome convertWith(const std::string& path, FailingCall failing,
                    std::function<void()> betweenPhases = {}) {
    FakeWindowServices ui;
    InterruptedFileAccess files(std::move(betweenPhases));
    {
        const ArmedFailure armed(failing);
        change(toReferences, path, ui, files);
    }
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.commandsEnabled);
    return {ui.messages.empty() ? "" : ui.messages[0].text,
            std::filesystem::is_regular_file(path) ? readBytes(path) : ""};
}

TEST(WriteFaults, EachFaultIsReportedAndLeavesNothingBehind) {
    struct Fault {
        const char* name;
        FailingCall failing;
        std::function<void(const std::string& path)> betweenPhases;
        bool succeeds;
        std::string_view after;  // the content of the path afterwards; empty for a folder
    };
    const Fault faults[] = {
        {"new file's fsync fails", FailingCall::fileSync, {}, false, page},
        {"rename fails", FailingCall::rename, {}, false, page},
        {"writing fails part way", FailingCall::writePartWay, {}, false, page},
        {"every write is short", FailingCall::shortWrites, {}, true, converted},
        // The new page is in place, but that it will stay there is not known.
        {"folder's fsync fails", FailingCall::folderSync, {}, false, converted},
        {"file deleted", FailingCall::none,
         [](const std::string& path) { std::filesystem::remove(path); }, true, converted},
        {"file replaced by a folder", FailingCall::none,
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         false, ""},
        {"file made read-only", FailingCall::none,
         [](const std::string& path) { ::chmod(path.c_str(), 0444); }, false, page},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TemporaryFolder folder;
        const std::string path = folder.write("page.htm", page);
        const auto betweenPhases = [&] {
            if (fault.betweenPhases) fault.betweenPhases(path);
        };

        const Outcome outcome = convertWith(path, fault.failing, betweenPhases);

        EXPECT_EQ(outcome.message, fault.succeeds ? "Operation on " + path + " complete."
                                                  : "Error while writing " + path);
        EXPECT_EQ(outcome.content, fault.after);
        EXPECT_EQ(folder.names(), Names{"page.htm"});
    }
}

TEST(WriteFaults, FileSizeLimitFailsWhileWritingAndKeepsThePage) {
    TemporaryFolder folder;
    const std::string path = folder.write("page.htm", page);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const Outcome outcome = convertWith(path, FailingCall::none, [&] {
        rlimit small = before;
        small.rlim_cur = page.size();
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(outcome.message, "Error while writing " + path);
    EXPECT_EQ(outcome.content, page);
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

TEST(WriteFaults, FolderMountedReadOnlyFailsWhileWritingAndKeepsThePage) {
    TemporaryFolder folder;
    const std::string path = folder.write("page.htm", page);
    const std::string mountPoint = folder.path().string();
    if (::mount(mountPoint.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "no folder can be mounted here";
    }
    const Outcome outcome = convertWith(path, FailingCall::none, [&] {
        ::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    });
    ::umount(mountPoint.c_str());

    EXPECT_EQ(outcome.message, "Error while writing " + path);
    EXPECT_EQ(outcome.content, page);
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

TEST(WriteFaultsUnprivileged, FolderMadeReadOnlyStillLetsTheFileBeRewrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an unprivileged user";
    TemporaryFolder folder;
    const std::string path = folder.write("page.htm", page);
    const Outcome outcome =
        convertWith(path, FailingCall::none, [&] { ::chmod(folder.path().c_str(), 0555); });

    EXPECT_EQ(outcome.message, "Operation on " + path + " complete.");
    EXPECT_EQ(outcome.content, converted);
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

}  // namespace
}  // namespace quenvar
