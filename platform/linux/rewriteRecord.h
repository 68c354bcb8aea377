#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "platform/linux/fileDescriptor.h"

namespace quenvar::onLinux {

// A page's old content, kept whole and flushed before the page is rewritten where it stands, and
// the record that says so: which file the page is (device, inode, path), where its old content
// is, and what the rewrite has done so far, so that a run that finds the record after an
// interruption (a kill, a power cut, another program) can tell whether the page is still as the
// rewrite left it.
// Both stand beside the page where its folder accepts files, so that every user's runs see them,
// else in the user's own state folder ($XDG_STATE_HOME/quenvar; root's is /var/lib/quenvar). The
// record's name comes from the page's device and inode, so that a run finds it without looking
// further. The notes of progress are written, not flushed: after a power cut they may lag behind
// the page, which then counts as changed, and is refused rather than put back. Before each write,
// its bytes are kept in the record too, after the text (the text's last line, `write-at`, says
// where), so that a later run can tell the bytes a cut write left from another program's.
class RewriteRecord {
  public:
    // Copies the first `info.st_size` bytes of `page`, the page `name` of `folder`, aside, flushes
    // the copy and the record, and gives both to the page's owner or group where the user can.
    static Result<std::unique_ptr<RewriteRecord>> create(int folder, const std::string& name,
                                                         int page, const struct stat& info);
    // Leaves the record and the copy where they are, for a later run.
    ~RewriteRecord() = default;
    RewriteRecord(const RewriteRecord&) = delete;
    RewriteRecord& operator=(const RewriteRecord&) = delete;

    // The copy of the old content, open.
    int copy() const { return copy_.get(); }
    // Where the copy is, for the one message that names it: its folder may have been moved since
    // it was made. Where there is no memory to look again, the path found when it was made is
    // handed over, not copied.
    std::string takeCopyPath() noexcept;

    // The notes of progress, each before the step it names. The new content is written from
    // `from` to `to`, these `bytes`, after the bytes before `from`, whose checksum is `sum`.
    void writing(off_t from, off_t to, std::uint64_t sum, std::string_view bytes) noexcept;
    // The page, whole with the new content of `size` bytes (checksum `sum`), is cut at `size`.
    void cutting(off_t size, std::uint64_t sum) noexcept;
    // The old content is being written back over the page.
    void puttingBack() noexcept;

    // The rewrite finished, or was undone: the record goes, then the copy.
    void remove() noexcept;

  private:
    RewriteRecord() = default;
    void note(char state, off_t done, std::uint64_t sum, off_t to) noexcept;

    FileDescriptor folder_;
    std::string recordName_;
    FileDescriptor record_;
    off_t writeAt_ = 0;  // where in the record the bytes of the write under way go
    std::string copyName_;
    FileDescriptor copy_;
    std::string copyPath_;  // where the copy was made, should there be no memory to look again
};

// The checksum of the record, FNV-1a of 64 bits: `sum` carried on over `bytes`.
inline constexpr std::uint64_t emptySum = 14695981039346656037ull;
std::uint64_t sumOf(std::string_view bytes, std::uint64_t sum = emptySum) noexcept;

// What a run does with a page that an earlier rewrite left under a record, before anything else:
// nothing where there is none; where the page is still as the rewrite left it, its old content is
// put back and checked, and the record and copy go; otherwise the page is refused
// (interruptedAndChanged, naming the copy). A record that another run of Quenvar still works under
// fails with lockedByAnother. `page` is the page `name` of `folder`, open for reading.
std::optional<Failure> settleInterruptedRewrite(int folder, const std::string& name, int page);

// Puts the old content back under the record of `page`, the page `name` of `folder`, whatever the
// page holds now; what the page held is first kept beside the copy, unless it was as the rewrite
// left it. Fails with noRewriteRecorded where no record is found. On success, the path of the file
// that keeps what the page held, or nothing.
Result<std::string> restoreRecordedContent(int folder, const std::string& name, int page);

}  // namespace quenvar::onLinux
