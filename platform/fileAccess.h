#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "core/textEncoding.h"
#include "platform/entryIdentity.h"
#include "platform/fileTree.h"

namespace quenvar {

struct SharedFlushes;

// A page opened to be converted. Its old content is read in pieces; its new content is written in
// pieces and takes the old one's place only once it is complete and on disk, in a batch of pages
// (PageBatch). No member throws but std::bad_alloc.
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
    // Gives the new content up: the old content stays in place, or is put back where the file was
    // being rewritten where it stands. A failure means it could not be. Replacing may then start
    // again.
    virtual std::optional<Failure> abandonReplacing() = 0;
    // Whether the page must be finished as soon as its new content is written, in a batch of its
    // own, rather than wait for other pages: so it is while it keeps others from the page.
    virtual bool mustFinishAtOnce() const { return false; }

    // The steps that put the complete new content in the old one's place once it is on disk, in
    // this order; a batch takes each step for all its pages before the next. A step that fails
    // ends the page, and no later step is taken: the old content is still, or again, in place,
    // unless the failure says where it is kept instead (notRestored, leftForAnother). A page that
    // another program removed or moved meanwhile is not made again. A page that an earlier step
    // finished whole has nothing left to do in the later ones.
    // The new content takes the last of what it keeps of the page, and starts for the disk.
    virtual std::optional<Failure> complete() = 0;
    // The new content is made durable, with the help of the flushes the step shares.
    virtual std::optional<Failure> flushNewContent(SharedFlushes& flushes) = 0;
    // The new content takes the page's place, while that still holds the file read.
    virtual std::optional<Failure> takePlace() = 0;
    // The page's place is made durable: that the new content stays there is known only then.
    virtual std::optional<Failure> flushPlace(SharedFlushes& flushes) = 0;
};

// Opens pages for conversion, and knows the platform's text encoding.
class FileAccess {
  public:
    virtual ~FileAccess() = default;

    // The regular file at `path`, opened for reading; what it is, is checked before any byte is.
    // Symbolic links on the way are followed. A page that an interrupted rewrite left recorded is
    // settled first: put back where it is as the rewrite left it, else refused
    // (interruptedAndChanged), so that no part-written page is taken for a page. With `expected`,
    // the file that a walk through folders found at `path` as a file of its own, the file opened
    // must be that one: another program may since have put a link elsewhere in the place of the
    // file, or of a folder on the way, and what it leads to is no page of the walk's
    // (changedMeanwhile).
    Result<std::unique_ptr<PageFile>> open(const std::string& path,
                                           const std::optional<EntryIdentity>& expected = {}) {
        return openFile(path, expected);
    }

    // The page that a walk found as the regular file `expected` named `name` in `folder`, which
    // it holds; `path` names it. It is opened from the folder held, never through a link, and
    // checked to be that file before any byte is read: another program may since have put a link,
    // a FIFO or anything else in its place, or a link in the place of a folder on its way, and
    // what that leads to is no page of the walk's (changedMeanwhile).
    Result<std::unique_ptr<PageFile>> openFound(const OpenFolder& folder, const std::string& name,
                                                const std::string& path,
                                                const EntryIdentity& expected) {
        return openFoundFile(folder, name, path, expected);
    }

    // The encoding of the platform's text files: that of a page that gives no sign of its own.
    virtual TextEncoding platformEncoding() const = 0;

    // Puts back the old content of the page at `path` that a rewrite where it stands left
    // recorded when it was interrupted, whatever the page holds now; what it holds is first kept
    // in a file of its own, unless the interruption left it so. On success, the path of that
    // file, or nothing. Where the platform never rewrites a page where it stands, or no rewrite of
    // the page is recorded, there is nothing to put back (noRewriteRecorded).
    virtual Result<std::string> restoreInterrupted(const std::string& path) {
        (void)path;
        return Failure{FailureReason::noRewriteRecorded};
    }

  protected:
    // What open() does, in each binding.
    virtual Result<std::unique_ptr<PageFile>> openFile(
        const std::string& path, const std::optional<EntryIdentity>& expected) = 0;
    // What openFound() does: by its path, where the tree holds the folders on a page's way until
    // it is converted (FileTree::holdForPage), so that the path leads nowhere else meanwhile.
    virtual Result<std::unique_ptr<PageFile>> openFoundFile(const OpenFolder&, const std::string&,
                                                            const std::string& path,
                                                            const EntryIdentity& expected) {
        return openFile(path, expected);
    }
};

}  // namespace quenvar
