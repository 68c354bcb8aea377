#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "platform/linux/fileDescriptor.h"
#include "platform/linux/fileIdentity.h"
#include "platform/linux/pageGuard.h"
#include "platform/linux/rewriteRecord.h"
#include "platform/linux/terminatingSignals.h"

namespace quenvar::onLinux {

// The last resort where a page cannot be replaced by a new file (it has other names, its folder
// refuses new files, or its owner or attributes cannot be given to a new one): its old content is
// copied aside and recorded first (RewriteRecord), the page is overwritten where it stands, and
// the old content is written back if anything fails. While it runs, an exclusive lock (flock) on
// the page keeps every other run of Quenvar from rewriting it too, and a guard keeps other
// programs' writes off it where the system allows, or at least sees them come (PageGuard).
// Readers are no concern of the rewrite's. Another program that waits to write the page gets it
// back as it was; one that wrote it stops the rewrite where it is: nothing more is written, nothing
// is cut, and the old content and its record stay, so that no later run takes the page for a page.
// A rewrite cut short by a kill or a power cut leaves its record too. Nothing here needs memory
// once the rewrite has started, so that a page ends whole, as written or as it was, however little
// is left.
class InPlaceRewrite {
  public:
    // Locks the page open for reading as `page`, the page `name` in `folder`, then opens it for
    // reading and writing, provided it is still the file read as `read`, unchanged, and that its
    // special permissions survive; guards it, then copies its content aside and records the
    // rewrite. `page` becomes the descriptor opened, since a lease is granted only to the one open
    // file of the process that leads to the page; it stays open as long as the rewrite lives, and
    // after it.
    static Result<std::unique_ptr<InPlaceRewrite>> start(int folder, const std::string& name,
                                                         FileDescriptor& page,
                                                         const FileIdentity& read);
    // Puts the old content back unless the rewrite ended, and lets the page go.
    ~InPlaceRewrite();
    InPlaceRewrite(const InPlaceRewrite&) = delete;
    InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

    // The copy of the old content, to be read while the page is overwritten.
    int oldContent() const { return record_->copy(); }
    std::optional<Failure> write(std::string_view bytes);
    // Ends the page after what was written and flushes it, while its name still leads to it;
    // restores the old content on failure.
    std::optional<Failure> finish();
    // Writes the old content back; a failure that left the page other than it was keeps the copy
    // and its record, and says where the copy is. Nothing once the rewrite ended.
    std::optional<Failure> restore() noexcept;

  private:
    enum class PutBack { done, failed, anotherIn };

    InPlaceRewrite(int folder, const std::string& name) : folder_(folder), name_(name) {}
    std::optional<Failure> endAt(off_t size) noexcept;
    std::optional<Failure> stopIfAnotherCame();
    PutBack putBack() noexcept;
    std::optional<Failure> leave() noexcept;
    bool holdsOldContent() noexcept;
    Failure keptAside(FailureReason reason) noexcept;

    // First made and last gone: a signal waits for the whole rewrite, putting back included.
    PageToComplete completing_;
    int folder_;
    std::string name_;
    int page_ = -1;
    bool locked_ = false;
    mode_t mode_ = 0;
    std::unique_ptr<PageGuard> guard_;
    std::unique_ptr<RewriteRecord> record_;
    std::uint64_t newSum_ = emptySum;  // the checksum of the new content written so far
    off_t oldSize_ = 0;
    off_t written_ = 0;
    off_t touched_ = 0;  // how far writes, whole or in part, and cuts reached
    bool ended_ = true;  // until the old content is safe aside
};

}  // namespace quenvar::onLinux
