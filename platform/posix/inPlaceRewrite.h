#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/posix/fileDescriptor.h"
#include "platform/posix/terminatingSignals.h"

namespace quenvar::posix {

// The last resort where a page cannot be replaced by a new file (it has other names, its folder
// refuses new files, or its owner or attributes cannot be given to a new one): its old content is
// copied aside first, the page is overwritten where it stands, and the copy is written back if
// anything fails. Terminating signals wait until the page is whole again.
class InPlaceRewrite {
  public:
    // Opens `target` for writing and copies the first `size` bytes of `oldContent` aside: beside
    // the target where its folder allows, else in the temporary folder.
    static Result<std::unique_ptr<InPlaceRewrite>> start(const std::string& target, int oldContent,
                                                         off_t size);
    // Puts the old content back unless the rewrite finished.
    ~InPlaceRewrite();
    InPlaceRewrite(const InPlaceRewrite&) = delete;
    InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

    // The copy of the old content, to be read while the page is overwritten.
    int oldContent() const { return copy_.get(); }
    std::optional<Failure> write(std::string_view bytes);
    // Ends the page after what was written and flushes it; restores the old content on failure.
    std::optional<Failure> finish();
    // Writes the old content back; a failure keeps the copy and says where it is.
    std::optional<Failure> restore();

  private:
    InPlaceRewrite() = default;

    const TerminatingSignalsHeld held_;
    FileDescriptor target_;
    FileDescriptor copy_;
    std::string copyPath_;
    off_t oldSize_ = 0;
    off_t written_ = 0;
    bool ended_ = true;  // until the old content is safe aside
};

}  // namespace quenvar::posix
