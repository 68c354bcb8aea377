#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entryIdentity.h"
#include "platform/failure.h"

namespace quenvar {

// How a file's bytes stand for its characters. Every table letter lies below U+0100, so in
// Windows-1252 it is one byte equal to its code point, and in UTF-8 the two bytes C3 xx.
enum class TextEncoding { windows1252, utf8 };

// A page opened to be converted. Its old content is read in pieces; its new content is written in
// pieces and takes the old one's place only once it is complete and on disk. No member throws.
class PageFile {
  public:
    virtual ~PageFile() = default;

    // Fills the front of `buffer` with the next bytes of the old content: how many, 0 at its end.
    virtual Result<std::size_t> read(std::span<char> buffer) = 0;

    // Starts the new content. Reading starts again from the first byte of the old content, which
    // stays readable however the new one is written.
    virtual std::optional<Failure> startReplacing() = 0;
    // Appends to the new content; every byte is written or the call fails.
    virtual std::optional<Failure> write(std::string_view bytes) = 0;
    // Puts the complete new content in the old one's place, once it is on disk. On a failure the
    // old content is still, or again, in place, unless the failure says where it is kept instead
    // (notRestored, leftForAnother). A page that another program removed or moved meanwhile is
    // not made again.
    virtual std::optional<Failure> finishReplacing() = 0;
    // Gives the new content up: the old content stays in place, or is put back where the file was
    // being rewritten where it stands. A failure means it could not be. Replacing may then start
    // again.
    virtual std::optional<Failure> abandonReplacing() = 0;
    // Whether the page must be finished as soon as its new content is written, rather than wait
    // for other pages to be finished together: so it is while it keeps others from the page.
    virtual bool mustFinishAtOnce() const { return false; }
};

// Opens pages for conversion, and knows the platform's text encoding.
class FileAccess {
  public:
    virtual ~FileAccess() = default;

    // The regular file at `path`, opened for reading; what it is, is checked before any byte is.
    // Symbolic links on the way are followed. With `expected`, the file that a walk through
    // folders found at `path` as a file of its own, the file opened must be that one: another
    // program may since have put a link elsewhere in the place of the file, or of a folder on the
    // way, and what it leads to is no page of the walk's (changedMeanwhile).
    Result<std::unique_ptr<PageFile>> open(const std::string& path,
                                           const std::optional<EntryIdentity>& expected = {}) {
        return openFile(path, expected);
    }

    // The encoding of the platform's text files: that of a page that gives no sign of its own.
    virtual TextEncoding platformEncoding() const = 0;

    // Finishes the replacing of several pages, each as finishReplacing() does, in an order and a
    // way that lets the disk flush them together; what failed for each, in their order. Where
    // the system has no cheaper way, one page after the other.
    virtual std::vector<std::optional<Failure>> finishTogether(std::span<PageFile* const> pages) {
        std::vector<std::optional<Failure>> failures;
        for (PageFile* page : pages) failures.push_back(page->finishReplacing());
        return failures;
    }

  protected:
    // What open() does, in each binding.
    virtual Result<std::unique_ptr<PageFile>> openFile(
        const std::string& path, const std::optional<EntryIdentity>& expected) = 0;
};

}  // namespace quenvar
