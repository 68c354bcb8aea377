#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/linux/writeBehind.h"
#include "temporaryFolder.h"

namespace quenvar::onLinux {
namespace {

using testing::TemporaryFolder;

std::size_t openDescriptors() {
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// Lets the process open no more files while it lives.
class NoDescriptorLeft {
  public:
    NoDescriptorLeft() {
        ::getrlimit(RLIMIT_NOFILE, &before_);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit none = before_;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoDescriptorLeft() { ::setrlimit(RLIMIT_NOFILE, &before_); }
    NoDescriptorLeft(const NoDescriptorLeft&) = delete;
    NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;

  private:
    rlimit before_{};
};

// Starting the disk early is only a help: whether or not the file can be flushed through a
// description of its own, it ends up holding what was written, and nothing is left open.
TEST(WriteBehind, LeavesTheFileAsWrittenAndNothingOpen) {
    struct Case {
        const char* name;
        bool flushable;
    };
    for (const Case& kind :
         {Case{"flushed ahead", true}, Case{"no description of its own", false}}) {
        SCOPED_TRACE(kind.name);
        TemporaryFolder folder;
        const std::string path = folder.file("new.htm");
        FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        ASSERT_TRUE(file.isOpen());
        const std::size_t openBefore = openDescriptors();
        std::string expected;
        {
            std::optional<NoDescriptorLeft> noneLeft;
            if (!kind.flushable) noneLeft.emplace();
            WriteBehind behind(file.get());
            // Enough for several flushes, in pieces that do not fall on their steps.
            for (char mark = 'a'; mark <= 'z'; ++mark) {
                const std::string piece(1'500'000, mark);
                ASSERT_EQ(::write(file.get(), piece.data(), piece.size()),
                          static_cast<ssize_t>(piece.size()));
                expected += piece;
                behind.grewTo(static_cast<off_t>(expected.size()));
            }
        }
        EXPECT_EQ(openDescriptors(), openBefore);
        EXPECT_EQ(file.close(), std::nullopt);
        EXPECT_TRUE(testing::readBytes(path) == expected);
    }
}

}  // namespace
}  // namespace quenvar::onLinux
