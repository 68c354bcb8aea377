#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conversion/fileJob.h"
#include "conversion/pieceConverter.h"
#include "platform/linux/linuxFileAccess.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

using testing::readBytes;
using testing::TemporaryFolder;
using Names = std::set<std::string>;

// What tells that a file was not rewritten: the same file, untouched since it was written.
struct Untouched {
    ino_t inode;
    timespec modified;
};

Untouched untouched(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return {info.st_ino, info.st_mtim};
}

bool same(const Untouched& a, const Untouched& b) {
    return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

// Longer than a page is read at once, so that the page is read in several pieces.
const std::string filler((std::size_t{1} << 20) + 3, 'x');

struct Page {
    const char* name;
    std::string before;
    Mode mode;
    bool changes;
    std::string after;  // when it changes
};

TEST(PageJob, RewritesOnlyThePagesThatChangeAndAppendsNothing) {
    const Page pages[] = {
        {"letters", "caf\xE9", toReferences, true, "caf&eacute;"},
        {"references", "caf&eacute;", toLetters, true, "caf\xC3\xA9"},
        {"nothing to convert", "<p>plain</p>", toReferences, false, ""},
        {"references, to references", "caf&eacute;", toReferences, false, ""},
        {"empty", "", toLetters, false, ""},
        {"UTF-8 punctuation whose bytes are Windows-1252 letters", "l\xE2\x80\x99\xC3\x89t\xC3\x89",
         toReferences, false, ""},
        {"a long page whose only letter lies far in", filler + "\xC3\xA0", toReferences, true,
         filler + "&agrave;"},
        {"a long page whose only reference is cut by the end of a piece",
         std::string(pagePieceSize - 3, 'x') + "&ecirc;", toLetters, true,
         std::string(pagePieceSize - 3, 'x') + "\xC3\xAA"},
        {"a long UTF-8 page that turns out to be Windows-1252 at its end",
         "\xE2\x82\xAC" + filler + "\xE9", toReferences, true,
         "&acirc;\x82\xAC" + filler + "&eacute;"},
        {"a long page with nothing to convert", filler, toLetters, false, ""},
    };
    LinuxFileAccess files;
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        TemporaryFolder folder;
        const std::string path = folder.write("page.htm", page.before);
        for (const Rewriting rewriting : {Rewriting::checkOnly, Rewriting::onlyChanges}) {
            const Untouched before = untouched(path);
            const PageOutcome outcome = convertPage({page.mode, rewriting}, path, files);
            EXPECT_FALSE(outcome.failure);
            EXPECT_EQ(outcome.changed, page.changes);
            if (rewriting == Rewriting::checkOnly || !page.changes) {
                EXPECT_TRUE(same(untouched(path), before));
                EXPECT_TRUE(readBytes(path) == page.before);
            } else {
                EXPECT_TRUE(readBytes(path) == page.after);
            }
        }
        EXPECT_EQ(folder.names(), Names{"page.htm"});
    }
}

// A page that a browser would read otherwise than as the converted text says is refused before
// anything is written, in a check as in a conversion; its raw text is kept, however it is read.
TEST(PageJob, ReadsPagesAsBrowsersDo) {
    using std::string_literals::operator""s;
    const std::string strict =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">";
    // Puts the end tag of a script across the end of the first piece read.
    const std::string script = "<script>" + std::string(pagePieceSize - 14, 'x') + "\xC3\xA9";
    const struct {
        const char* name;
        const char* file;
        std::string before;
        Mode mode;
        std::optional<FailureReason> refused;
        std::string after;  // when it changes
    } pages[] = {
        {"a script whose end tag is cut by the end of a piece",
         "page.htm",
         script + "</script>\xC3\xA9",
         toReferences,
         {},
         script + "</script>&eacute;"},
        {"an XML page by its name, without a DOCTYPE", "page.xhtml", "<p>\xC3\xA9</p>",
         toReferences, FailureReason::xmlWithoutNames, ""},
        {"the same in capitals", "PAGE.XHT", "<p>\xC3\xA9</p>", toReferences,
         FailureReason::xmlWithoutNames, ""},
        {"the same, with nothing to convert",
         "page.xhtml",
         "<p>plain &amp; simple</p>",
         toReferences,
         {},
         ""},
        {"the same, with letters only in CDATA",
         "page.xml",
         "<p><![CDATA[\xC3\xA9]]></p>",
         toReferences,
         {},
         ""},
        {"the same, back to letters",
         "page.xhtml",
         "<p>&eacute;</p>",
         toLetters,
         {},
         "<p>\xC3\xA9</p>"},
        {"an XML page with a DOCTYPE that gives the names",
         "page.xhtml",
         "<?xml version=\"1.0\"?>" + strict + "<p>\xC3\xA9</p>",
         toReferences,
         {},
         "<?xml version=\"1.0\"?>" + strict + "<p>&eacute;</p>"},
        {"its DOCTYPE after a letter in a comment longer than a piece",
         "page.xhtml",
         "<!-- \xC3\xA9 " + filler + "-->" + strict + "<p>\xC3\xA9</p>",
         toReferences,
         {},
         "<!-- &eacute; " + filler + "-->" + strict + "<p>&eacute;</p>"},
        {"a binary file", "img.html", "GIF89a\x01\0\xE9"s, toReferences, FailureReason::binaryData,
         ""},
        {"a page in KOI8-R", "ru.htm", "<meta charset=koi8-r>\xF0\xD2\xC9\xD7\xC5\xD4",
         toReferences, FailureReason::foreignCharset, ""},
    };
    LinuxFileAccess files;
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        TemporaryFolder folder;
        const std::string path = folder.write(page.file, page.before);
        for (const Rewriting rewriting : {Rewriting::checkOnly, Rewriting::onlyChanges}) {
            const Untouched before = untouched(path);
            const PageOutcome outcome = convertPage({page.mode, rewriting}, path, files);
            ASSERT_EQ(outcome.failure.has_value(), page.refused.has_value());
            const bool changes = !page.after.empty();
            if (page.refused) {
                EXPECT_EQ(outcome.failure->phase, Phase::reading);
                EXPECT_EQ(outcome.failure->failure.reason, *page.refused);
            } else {
                EXPECT_EQ(outcome.changed, changes);
            }
            if (rewriting == Rewriting::checkOnly || !changes) {
                EXPECT_TRUE(same(untouched(path), before));
                EXPECT_TRUE(readBytes(path) == page.before);
            } else {
                EXPECT_TRUE(readBytes(path) == page.after);
            }
        }
        EXPECT_EQ(folder.names(), Names{page.file});
    }
}

// An XML page without a DOCTYPE that gives the names is refused with each set that would give it
// a name, and converted where only numbers are written, which XML reads itself: with --numeric,
// and with every character where the page's characters have no name.
TEST(PageJob, AnXmlPageNeedsNoDoctypeWhereNoNameIsWritten) {
    const std::string named = "<p>\xC3\xA9 \xE2\x80\x99</p>";  // é ’
    const std::string unnamed = "<p>\xC5\x91</p>";             // ő, which HTML does not name
    const struct {
        CharacterChoice characters;
        std::string before;
        bool refused;
        std::string after;
    } cases[] = {
        {{CharacterSet::fourteen, false}, named, true, ""},
        {{CharacterSet::french, false}, named, true, ""},
        {{CharacterSet::all, false}, named, true, ""},
        {{CharacterSet::fourteen, true}, named, false, "<p>&#233; \xE2\x80\x99</p>"},
        {{CharacterSet::french, true}, named, false, "<p>&#233; &#8217;</p>"},
        {{CharacterSet::all, true}, named, false, "<p>&#233; &#8217;</p>"},
        {{CharacterSet::all, false}, unnamed, false, "<p>&#337;</p>"},
        {{CharacterSet::all, false}, unnamed + std::string(pagePieceSize, 'x') + named, true, ""},
        {{CharacterSet::french, false}, unnamed, false, ""},
    };
    LinuxFileAccess files;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.characters.set) * 2 + c.characters.numeric);
        for (const Rewriting rewriting : {Rewriting::onlyChanges, Rewriting::alwaysWithLineEnd}) {
            TemporaryFolder folder;
            const std::string path = folder.write("page.xhtml", c.before);
            const PageOutcome outcome =
                convertPage({toReferences, rewriting, c.characters}, path, files);
            const std::string lineEnd = rewriting == Rewriting::alwaysWithLineEnd ? "\r\n" : "";
            if (c.refused) {
                ASSERT_TRUE(outcome.failure);
                EXPECT_EQ(outcome.failure->failure.reason, FailureReason::xmlWithoutNames);
                EXPECT_TRUE(readBytes(path) == c.before);
            } else {
                EXPECT_FALSE(outcome.failure);
                EXPECT_TRUE(readBytes(path) == (c.after.empty() ? c.before : c.after) + lineEnd);
            }
        }
    }
}

TEST(PageJob, ACheckReadsButNeverWrites) {
    TemporaryFolder folder;
    LinuxFileAccess files;
    const std::string readOnly = folder.write("locked.htm", "\xE9");
    ::chmod(readOnly.c_str(), 0444);
    PageOutcome outcome = convertPage({toReferences, Rewriting::checkOnly}, readOnly, files);
    EXPECT_TRUE(outcome.changed);
    EXPECT_FALSE(outcome.failure);

    const std::string wide = folder.write("wide.htm", "\xFF\xFEh\0");
    outcome = convertPage({toReferences, Rewriting::checkOnly}, wide, files);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->phase, Phase::reading);
    EXPECT_EQ(outcome.failure->failure.reason, FailureReason::wideEncoding);
}

TEST(PageJob, AWrittenPageKeepsItsOldContentUntilFinished) {
    TemporaryFolder folder;
    LinuxFileAccess files;
    const std::string path = folder.write("page.htm", "\xE9t\xE9");
    WrittenPage page = writePage({toReferences, Rewriting::onlyChanges}, path, files);
    ASSERT_TRUE(page.written);
    EXPECT_EQ(readBytes(path), "\xE9t\xE9");
    const PageOutcome outcome = finishPage(std::move(page.written));
    EXPECT_TRUE(outcome.changed);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(readBytes(path), "&eacute;t&eacute;");
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

TEST(PageJob, PagesWrittenOneAfterTheOtherAreFinishedTogether) {
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "sub");
    LinuxFileAccess files;
    const std::vector<std::string> paths = {folder.write("a.htm", "\xE0"),
                                            folder.write("sub/b.htm", "\xE9"),
                                            folder.write("c.htm", "\xF4")};
    PageBatch written(paths.size());
    for (const std::string& path : paths) {
        WrittenPage page = writePage({toReferences, Rewriting::onlyChanges}, path, files);
        ASSERT_TRUE(page.written);
        written.add(std::move(page.written));
    }
    const std::vector<PageOutcome> outcomes = finishPages(written);
    ASSERT_EQ(outcomes.size(), 3u);
    for (const PageOutcome& outcome : outcomes) {
        EXPECT_TRUE(outcome.changed);
        EXPECT_FALSE(outcome.failure);
    }
    EXPECT_EQ(readBytes(paths[0]), "&agrave;");
    EXPECT_EQ(readBytes(paths[1]), "&eacute;");
    EXPECT_EQ(readBytes(paths[2]), "&ocirc;");
    EXPECT_EQ(folder.names(), (Names{"a.htm", "c.htm", "sub"}));
}

// One page of a batch that another program replaced meanwhile fails alone, and is kept.
TEST(PageJob, APageReplacedMeanwhileFailsAloneInItsBatch) {
    TemporaryFolder folder;
    LinuxFileAccess files;
    const std::string first = folder.write("first.htm", "\xE0");
    const std::string replaced = folder.write("replaced.htm", "\xE9");
    const std::string last = folder.write("last.htm", "\xF4");
    PageBatch written(3);
    for (const std::string& path : {first, replaced, last}) {
        WrittenPage page = writePage({toReferences, Rewriting::onlyChanges}, path, files);
        ASSERT_TRUE(page.written);
        written.add(std::move(page.written));
    }
    folder.write("saved.htm", "saved by an editor");
    std::filesystem::rename(folder.file("saved.htm"), replaced);

    const std::vector<PageOutcome> outcomes = finishPages(written);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[0].failure);
    ASSERT_TRUE(outcomes[1].failure);
    EXPECT_EQ(outcomes[1].failure->phase, Phase::writing);
    EXPECT_EQ(outcomes[1].failure->failure.reason, FailureReason::changedMeanwhile);
    EXPECT_FALSE(outcomes[2].failure);
    EXPECT_EQ(readBytes(first), "&agrave;");
    EXPECT_EQ(readBytes(replaced), "saved by an editor");
    EXPECT_EQ(readBytes(last), "&ocirc;");
    EXPECT_EQ(folder.names(), (Names{"first.htm", "last.htm", "replaced.htm"}));
}

}  // namespace
}  // namespace quenvar
