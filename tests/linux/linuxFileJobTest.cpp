/*
 * Runs the whole conversion job through convertWithDialogue on real files with the Linux file
 * access, while a fake window records each call and message the job makes. Tests cover the bytes
 * written for many encodings and modes, retries after failures, failures in reading and writing
 * that must leave the page and folder as they were, a full small disk, and a page larger than the
 * process may hold in memory. Each conversion appends one carriage return and line feed to the
 * page, which the expected texts include. Some tests need to mount a file system, or need an
 * unprivileged user, and skip otherwise.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "conversion/pieceConverter.h"
#include "conversion/reasonText.h"
#include "fakeWindowServices.h"
#include "fileJobFailures.h"
#include "platform/linux/linuxFileAccess.h"
#include "temporaryFolder.h"
#include "window/conversionDialogue.h"

namespace quenvar {
namespace {

using testing::FakeWindowServices;
using testing::readBytes;
using testing::TemporaryFolder;
using Names = std::set<std::string>;

// The whole job on real files through the Linux file access, as the window runs it.
class LinuxFileJob : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    FakeWindowServices ui;
    LinuxFileAccess files;
};

TEST_F(LinuxFileJob, ConvertsInPlaceAndConfirms) {
    const std::string path = folder.write("page.htm", "<p>caf\xE9 cr\xE8me</p>");
    convertWithDialogue(toReferences, path, ui, files);

    // Both letters become references, and one line end is added.
    EXPECT_EQ(readBytes(path), "<p>caf&eacute; cr&egrave;me</p>\r\n");
    // The window is disabled and made busy first, then set back to normal and enabled around the
    // one message of success.
    const std::vector<std::string> expectedCalls = {
        "disable", "busy", "normal", "message Operation on " + path + " complete.", "enable"};
    EXPECT_EQ(ui.calls, expectedCalls);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].style, MessageStyle::information);
    EXPECT_EQ(ui.messages[0].title, "Quenvar");
    EXPECT_EQ(ui.messages[0].reason, "");
    // The message is shown while the commands are still disabled.
    EXPECT_FALSE(ui.messages[0].commandsEnabled);
    // No temporary file is left beside the page.
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

// One case: its name, the bytes before, the mode, and the bytes expected after.
struct Rewrite {
    const char* name;
    std::string before;
    Mode mode;
    std::string after;
};

TEST_F(LinuxFileJob, WritesTheConvertedTextInItsOwnEncodingPlusOneLineEnd) {
    using std::string_literals::operator""s;
    // The s literals keep their NUL bytes, where a plain literal turned into a std::string would
    // stop at the first one; every expected text ends in the added line end.
    const Rewrite rewrites[] = {
        {"empty file", "", toReferences, "\r\n"},
        {"nothing to convert", "<p>plain</p>\n", toLetters, "<p>plain</p>\n\r\n"},
        // A NUL byte makes a binary file (pagesEveryPlatformRefuses); other control bytes are text.
        {"control and C1 bytes kept", "\x01\x1B\x7F\x80\x8D\x9F\r\n\r\xE9\xFF", toReferences,
         "\x01\x1B\x7F\x80\x8D\x9F\r\n\r&eacute;\xFF\r\n"},
        {"a NUL byte far into a page kept", std::string(8000, 'x') + "caf\xE9\0"s, toReferences,
         std::string(8000, 'x') + "caf&eacute;\0\r\n"s},
        {"a script kept", "<p>caf\xE9</p><script>alert(\"Op\xE9ration\")</script>", toReferences,
         "<p>caf&eacute;</p><script>alert(\"Op\xE9ration\")</script>\r\n"},
        {"an XML page with a DOCTYPE that gives the names",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
         "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n<html><p>\xC3\xA9t\xC3\xA9</p></html>",
         toReferences,
         "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
         "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n<html><p>&eacute;t&eacute;</p></"
         "html>\r\n"},
        {"an XML page without one, and nothing to convert", "<?xml version=\"1.0\"?><p>plain</p>",
         toReferences, "<?xml version=\"1.0\"?><p>plain</p>\r\n"},
        {"an XML page without one, back to letters, in UTF-8 whatever the platform",
         "<?xml version=\"1.0\"?><p>&eacute;t&eacute;</p>", toLetters,
         "<?xml version=\"1.0\"?><p>\xC3\xA9t\xC3\xA9</p>\r\n"},
        {"ISO-8859-15 letters", "<meta charset=iso-8859-15>\xE9t\xE9 \xA4 \xBD", toReferences,
         "<meta charset=iso-8859-15>&eacute;t&eacute; \xA4 \xBD\r\n"},
        {"ISO-8859-15 letters back", "<meta charset=iso-8859-15>&eacute;t&eacute;", toLetters,
         "<meta charset=iso-8859-15>\xE9t\xE9\r\n"},
        {"declared Windows-1252 letters back", "<meta charset=windows-1252>&agrave; l&agrave;",
         toLetters, "<meta charset=windows-1252>\xE0 l\xE0\r\n"},
        {"undeclared ASCII in the platform's UTF-8", "&agrave; l&agrave;", toLetters,
         "\xC3\xA0 l\xC3\xA0\r\n"},
        {"UTF-8 page", "l\xE2\x80\x99\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", toReferences,
         "l\xE2\x80\x99&eacute;t&eacute; \xE2\x82\xAC\r\n"},
        {"UTF-8 mark kept", "\xEF\xBB\xBF&ouml;", toLetters, "\xEF\xBB\xBF\xC3\xB6\r\n"},
        {"declared UTF-8", "<meta charset=utf-8>&uuml;", toLetters,
         "<meta charset=utf-8>\xC3\xBC\r\n"},
    };
    // The same path is written afresh for each case, so no case sees another's output; ui is kept,
    // so messages pile up, one per case.
    for (const Rewrite& rewrite : rewrites) {
        const std::string path = folder.write("page.htm", rewrite.before);
        convertWithDialogue(rewrite.mode, path, ui, files);
        EXPECT_EQ(readBytes(path), rewrite.after) << rewrite.name;
    }
    // One message per case, each of them information: none failed.
    EXPECT_EQ(ui.messages.size(), std::size(rewrites));
    for (const auto& shown : ui.messages) EXPECT_EQ(shown.style, MessageStyle::information);
}

// Whether the process still holds back a signal that asks it to end.
bool terminatingSignalHeld() {
    // Only queries the mask: SIG_BLOCK with a null set changes nothing and stores the current mask
    // in held.
    sigset_t held;
    ::sigprocmask(SIG_BLOCK, nullptr, &held);
    // sigismember gives 1 for a member, 0 for none and -1 on error; only 1 counts as held.
    return ::sigismember(&held, SIGTERM) == 1 || ::sigismember(&held, SIGINT) == 1 ||
           ::sigismember(&held, SIGHUP) == 1;
}

// A long page is converted as the whole of it says, even where its first part says otherwise.
TEST_F(LinuxFileJob, ThePageEndDecidesTheEncodingOfALongPage) {
    // Longer than the job reads at once.
    const std::string filler((std::size_t{2} << 20) + 1, 'x');
    struct Late {
        const char* name;
        std::string page;
        Mode mode;
        TextEncoding encoding;
    };
    // Each page starts in a way that suggests one encoding and ends in a way that needs another;
    // the expected text is converted with the encoding given here.
    const Late pages[] = {
        {"UTF-8 letters, then a Windows-1252 byte", "d\xC3\xA9j\xC3\xA0 " + filler + " \xE9t\xE9",
         toReferences, TextEncoding::windows1252},
        {"declared Latin-1, then a UTF-8 letter",
         "<meta charset=iso-8859-1>&eacute; " + filler + " \xC3\xA0", toLetters,
         TextEncoding::utf8},
        {"undeclared ASCII, then a Windows-1252 letter", "&agrave; " + filler + " \xE0", toLetters,
         TextEncoding::windows1252},
    };
    // A page with a second name is rewritten where it stands, a path of its own.
    for (const bool secondName : {false, true}) {
        for (const Late& late : pages) {
            SCOPED_TRACE(std::string(late.name) + (secondName ? ", second name" : ""));
            TemporaryFolder here;
            const std::string path = here.write("long.htm", late.page);
            if (secondName) std::filesystem::create_hard_link(path, here.file("other.htm"));
            const Names namesBefore = here.names();
            // A fresh fake window per case, so exactly one message is expected.
            ui = FakeWindowServices{};

            convertWithDialogue(late.mode, path, ui, files);

            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].style, MessageStyle::information);
            // EXPECT_TRUE of a comparison rather than EXPECT_EQ, so a mismatch does not print two
            // pages of over 2 MiB.
            EXPECT_TRUE(readBytes(path) ==
                        convertText(late.page, late.mode, late.encoding) + "\r\n");
            EXPECT_EQ(here.names(), namesBefore);
            // After the job, on either path, no signal that ends the process may stay blocked.
            EXPECT_FALSE(terminatingSignalHeld());
        }
    }
}

TEST_F(LinuxFileJob, AnUndeclaredUtf8TextComesBackInUtf8) {
    // Without a declaration, the UTF-8 letter comes back as UTF-8 bytes; each pass adds its own
    // line end.
    const std::string path = folder.write("notes.txt", "caf\xC3\xA9\n");
    convertWithDialogue(toReferences, path, ui, files);
    EXPECT_EQ(readBytes(path), "caf&eacute;\n\r\n");
    convertWithDialogue(toLetters, path, ui, files);
    EXPECT_EQ(readBytes(path), "caf\xC3\xA9\n\r\n\r\n");
}

TEST_F(LinuxFileJob, ConvertingTwiceAddsTwoLineEnds) {
    const std::string path = folder.write("page.htm", "sans accents");
    convertWithDialogue(toReferences, path, ui, files);
    convertWithDialogue(toReferences, path, ui, files);
    // Nothing is converted, yet each pass adds one line end.
    EXPECT_EQ(readBytes(path), "sans accents\r\n\r\n");
}

TEST_F(LinuxFileJob, FailuresNameTheirPhaseAndLeaveEverythingAsItWas) {
    std::vector<testing::FailingPage> pages = testing::pagesEveryPlatformRefuses();
    // A 3-byte UTF-8 mark plus 2097149 letters makes 2097152 bytes, so the byte appended after it
    // lies at offset 2097152, the position the expected failure names.
    const std::string longHead = "\xEF\xBB\xBF" + std::string((std::size_t{2} << 20) - 3, 'a');
    // A FIFO is not a regular file, so it is refused while reading.
    pages.push_back({"FIFO",
                     [](auto& f) {
                         ::mkfifo(f.file("pipe").c_str(), 0644);
                         return f.file("pipe");
                     },
                     Phase::reading, Failure(FailureReason::notAFile)});
    pages.push_back(
        {"UTF-8 mark, other bytes only far into a long page with a second name, "
         "which is rewritten where it stands",
         [longHead](auto& f) {
             const std::string path = f.write("late.htm", longHead + "\xE9");
             std::filesystem::create_hard_link(path, f.file("other.htm"));
             return path;
         },
         Phase::reading, Failure(FailureReason::invalidUtf8, 2097152)});
    testing::expectEachRefusedAsItWas(files, pages);
}

TEST_F(LinuxFileJob, RetryOfAFailureThatHoldsAsksAgainUntilCancel) {
    const std::string path = folder.file("missing.htm");
    // Two answers to retry; the test expects three messages, the third ending the job.
    ui.answers = {[] { return MessageAnswer::retry; }, [] { return MessageAnswer::retry; }};
    convertWithDialogue(toLetters, path, ui, files);

    ASSERT_EQ(ui.messages.size(), 3u);
    for (const auto& shown : ui.messages) {
        EXPECT_EQ(shown.text, "Error while reading " + path);
        EXPECT_FALSE(shown.commandsEnabled);
    }
    // The commands are enabled again once the job ends.
    EXPECT_TRUE(ui.commandsEnabled);
    // Retrying never makes the missing file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LinuxFileJob, RetryReadsTheFileAfresh) {
    const std::string path = folder.file("late.htm");
    // The first answer writes the page, so the retry finds it and converts its bytes.
    ui.answers = {[&] {
        folder.write("late.htm", "d\xE9j\xE0");
        return MessageAnswer::retry;
    }};
    convertWithDialogue(toReferences, path, ui, files);

    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Error while reading " + path);
    EXPECT_EQ(ui.messages[1].text, "Operation on " + path + " complete.");
    EXPECT_EQ(readBytes(path), "d&eacute;j&agrave;\r\n");
    EXPECT_TRUE(ui.commandsEnabled);
}

TEST_F(LinuxFileJob, RetryAfterAWriteFailureWritesOnce) {
    const std::string path = folder.write("locked.htm", "\xEA");
    ::chmod(path.c_str(), 0444);
    // The answer makes the page writable again before the retry.
    ui.answers = {[&] {
        ::chmod(path.c_str(), 0644);
        return MessageAnswer::retry;
    }};
    convertWithDialogue(toReferences, path, ui, files);

    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Error while writing " + path);
    EXPECT_EQ(ui.messages[1].style, MessageStyle::information);
    // The letter is converted exactly once: the failed attempt left nothing of its own in the
    // page.
    EXPECT_EQ(readBytes(path), "&ecirc;\r\n");
}

TEST_F(LinuxFileJob, FullDiskFailsWhileWritingAndKeepsThePage) {
    struct Disk {
        const char* name;
        const char* size;
        std::function<std::string(TemporaryFolder&)> prepare;  // returns the path to convert
    };
    const Disk disks[] = {
        {"a page that grows eightfold", "size=64k",
         [](TemporaryFolder& f) { return f.write("page.htm", std::string(48 * 1024, '\xE9')); }},
        // Writing its old bytes back fills the holes again, and the disk again: yet the page is
        // as it was, and the message must not say otherwise.
        {"a sparse page with a second name, rewritten where it stands", "size=1m",
         [](TemporaryFolder& f) {
             // Its holes begin past the bytes that would make it binary.
             const std::string path = f.write("page.htm", std::string(8192, 'x'));
             // Growing to 600 KiB leaves a hole that takes no space on the disk.
             std::filesystem::resize_file(path, 600 * 1024);
             // The appended letter gives the page something to convert after the hole.
             std::ofstream(path, std::ios::binary | std::ios::app) << "caf\xE9\n";
             std::filesystem::create_hard_link(path, f.file("other.htm"));
             return path;
         }},
    };
    for (const Disk& disk : disks) {
        SCOPED_TRACE(disk.name);
        TemporaryFolder here;
        const std::string mountPoint = here.path().string();
        // Mounting needs privilege; without it the whole test skips. The small disk is mounted
        // over the folder before the page is written, so the page lies on it, and it is unmounted
        // before the folder is removed.
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, disk.size) != 0) {
            GTEST_SKIP() << "no small file system can be mounted here";
        }
        const std::string path = disk.prepare(here);
        const std::string page = readBytes(path);
        const Names namesBefore = here.names();
        ui = FakeWindowServices{};

        convertWithDialogue(toReferences, path, ui, files);

        testing::expectOneFailure(ui, path, Phase::writing, Failure(FailureReason::diskFull));
        // EXPECT_TRUE keeps a mismatch from printing pages of hundreds of KiB.
        EXPECT_TRUE(readBytes(path) == page);
        EXPECT_EQ(here.names(), namesBefore);
        ::umount(mountPoint.c_str());
    }
}

// Writes `block` again and again, `count` times, then `tail`.
void writeRepeated(const std::string& path, std::string_view block, std::size_t count,
                   std::string_view tail) {
    // Binary, so the bytes go out as they are.
    std::ofstream out(path, std::ios::binary);
    std::string many;
    // 1024 blocks joined and written whole or in part, so the page is never built in memory; for
    // count 2500, chunks of 1024, 1024 and then 452 blocks.
    for (std::size_t i = 0; i < 1024; ++i) many += block;
    for (std::size_t written = 0; written < count; written += 1024) {
        out.write(many.data(), static_cast<std::streamsize>(
                                   block.size() * std::min<std::size_t>(1024, count - written)));
    }
    out << tail;
}

// True when the file holds `block` `count` times, then `tail`; read a block at a time.
bool holdsRepeated(const std::string& path, std::string_view block, std::size_t count,
                   std::string_view tail) {
    std::ifstream in(path, std::ios::binary);
    std::string read(block.size(), '\0');
    for (std::size_t i = 0; i < count; ++i) {
        // Stops at the first short or different block, holding only one block in memory at a time.
        if (!in.read(read.data(), static_cast<std::streamsize>(read.size())) || read != block) {
            return false;
        }
    }
    // What follows the blocks must be exactly the tail; in a longer file the whole rest is read
    // here.
    const std::string rest(std::istreambuf_iterator<char>(in), {});
    return rest == tail;
}

// A page far larger than the memory the program may use converts both ways: the job reads and
// writes it in pieces.
TEST_F(LinuxFileJob, APageLargerThanTheMemoryAllowedConvertsBothWays) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own memory cannot be held to a small data limit";
#endif
    // A page of 1 GiB.
    constexpr std::uintmax_t pageSize = std::uintmax_t{1} << 30;
    if (std::filesystem::space(folder.path()).available < 4 * pageSize) {
        GTEST_SKIP() << "needs 4 GiB of free disk";
    }
    // An odd size, so that letters and references fall across the ends of the pieces read.
    std::string block;
    while (block.size() < 4000)
        block += "<p>D\xC3\xA9j\xC3\xA0 l\xC3\xA0, na\xC3\xAFve & co.</p>\n";
    // One block as it should read after converting to references.
    const std::string converted = convertText(block, toReferences, TextEncoding::utf8);
    // One block more than fits in 1 GiB, so the page is a little over 1 GiB.
    const std::size_t count = static_cast<std::size_t>(pageSize / block.size() + 1);
    const std::string path = folder.file("huge.htm");
    writeRepeated(path, block, count, "");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Only the child runs the job; the parent waits and checks the file.
    if (child == 0) {
        // Only this process is held to a small data limit.
        const rlimit limit{std::size_t{256} << 20, std::size_t{256} << 20};
        ::setrlimit(RLIMIT_DATA, &limit);
        convertWithDialogue(toReferences, path, ui, files);
        const bool toReferencesDone = holdsRepeated(path, converted, count, "\r\n");
        convertWithDialogue(toLetters, path, ui, files);
        const bool succeeded = ui.messages.size() == 2 &&
                               ui.messages[0].style == MessageStyle::information &&
                               ui.messages[1].style == MessageStyle::information;
        // _Exit ends the child without unwinding or exit handlers, so the child neither removes
        // the fixture's folder nor finishes the gtest run a second time; its verdict travels only
        // as the exit status.
        std::_Exit(succeeded && toReferencesDone ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // WIFEXITED first, since WEXITSTATUS means nothing for a child ended by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Back to letters gives the original blocks and two line ends, one per pass.
    EXPECT_TRUE(holdsRepeated(path, block, count, "\r\n\r\n"));
    EXPECT_EQ(folder.names(), Names{"huge.htm"});
}

TEST(LinuxFileJobUnprivileged, FileTheUserMayNotWriteFailsWhileWriting) {
    // Root could write the page whatever its mode.
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an unprivileged user";
    TemporaryFolder folder;
    FakeWindowServices ui;
    LinuxFileAccess files;
    // Writable by the group, but not by its owner, who is this user.
    const std::string path = folder.write("page.htm", "\xE9");
    ::chmod(path.c_str(), 0464);
    convertWithDialogue(toReferences, path, ui, files);

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error while writing " + path);
    EXPECT_EQ(ui.messages[0].reason, reasonText(Failure(FailureReason::permissionDenied)));
    // The page keeps its one byte, unconverted.
    EXPECT_EQ(readBytes(path), "\xE9");
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

}  // namespace
}  // namespace quenvar
