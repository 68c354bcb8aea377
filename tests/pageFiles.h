#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fileAccess.h"
#include "platform/fileTree.h"
#include "platform/pageBatch.h"
#include "temporaryFolder.h"

namespace quenvar::testing {

// The whole old content of an open page, read in pieces of a few bytes.
inline std::string readAll(PageFile& page) {
    std::string content;
    std::array<char, 5> piece;
    for (;;) {
        const Result<std::size_t> count = page.read(piece);
        if (!count || *count == 0) return content;
        content.append(piece.data(), *count);
    }
}

// Opens the page and replaces its content by `content`, as the file job does; `afterOpening`
// runs between opening and replacing, when another program could change the file.
inline std::optional<Failure> rewrite(FileAccess& files, const std::string& path,
                                      std::string_view content = "new text\r\n",
                                      const std::function<void()>& afterOpening = {}) {
    Result<std::unique_ptr<PageFile>> page = files.open(path);
    if (!page) return page.failure();
    if (afterOpening) afterOpening();
    if (auto failed = (*page)->startReplacing()) return failed;
    if (auto failed = (*page)->write(content)) {
        EXPECT_EQ((*page)->abandonReplacing(), std::nullopt);
        return failed;
    }
    return finishAlone(std::move(*page));
}

inline std::optional<FailureReason> reasonOf(const std::optional<Failure>& failure) {
    if (!failure) return std::nullopt;
    return failure->reason;
}

// A path that the file access must refuse to open, and why.
struct Refusal {
    std::string path;
    FailureReason reason;
};

// What every file access must do when it opens a page: read a regular file back whole, a large
// one and an empty one, and refuse anything else with its reason.
inline void expectReadsRegularFilesOnly(FileAccess& files, const TemporaryFolder& folder,
                                        std::initializer_list<Refusal> refusals) {
    std::string large(3'000'000, 'a');
    large[2'999'999] = '\0';
    for (const std::string& content : {large, std::string()}) {
        Result<std::unique_ptr<PageFile>> page = files.open(folder.write("page", content));
        ASSERT_TRUE(page);
        EXPECT_EQ(readAll(**page), content);
    }
    for (const Refusal& refusal : refusals) {
        const Result<std::unique_ptr<PageFile>> page = files.open(refusal.path);
        ASSERT_FALSE(page) << refusal.path;
        EXPECT_EQ(page.failure().reason, refusal.reason) << refusal.path;
    }
}

// What every file access must do with a page that a walk through the platform's `tree` found: open
// it while its path leads to the file found, and refuse it, before reading a byte, once the path
// leads to another file, such as one another program's link leads to.
inline void expectOpensOnlyTheFileFound(FileAccess& files, const FileTree& tree,
                                        const TemporaryFolder& folder) {
    const std::string page = folder.write("page.htm", "page");
    const std::string other = folder.write("other.htm", "other");
    const Result<EntryInfo> found = tree.inspect(page, false);
    const Result<EntryInfo> elsewhere = tree.inspect(other, false);
    ASSERT_TRUE(found && elsewhere);
    Result<std::unique_ptr<PageFile>> opened = files.open(page, found->identity);
    ASSERT_TRUE(opened);
    EXPECT_EQ(readAll(**opened), "page");
    opened = files.open(page, elsewhere->identity);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.failure().reason, FailureReason::changedMeanwhile);
    // A path named by the user is taken as it leads.
    EXPECT_TRUE(files.open(page));
}

// What every file access must do while it replaces a page: the old content stays readable from
// its first byte, however the new one is written, until the new one takes its place.
// `whileWriting` runs once some new content is written.
inline void expectOldContentReadableUntilReplaced(FileAccess& files, const std::string& path,
                                                  const std::function<void()>& whileWriting = {}) {
    const std::string old = readBytes(path);
    Result<std::unique_ptr<PageFile>> page = files.open(path);
    ASSERT_TRUE(page);
    EXPECT_EQ(readAll(**page), old);
    ASSERT_EQ((*page)->startReplacing(), std::nullopt);
    ASSERT_EQ((*page)->write("NEW"), std::nullopt);
    EXPECT_EQ(readAll(**page), old);
    if (whileWriting) whileWriting();
    ASSERT_EQ(finishAlone(std::move(*page)), std::nullopt);
    EXPECT_EQ(readBytes(path), "NEW");
}

}  // namespace quenvar::testing
