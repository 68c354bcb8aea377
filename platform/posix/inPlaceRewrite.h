#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "platform/posix/fileDescriptor.h"
#include "platform/posix/fileIdentity.h"

namespace quenvar::posix {

// The last resort where a page cannot be replaced by a new file (it has other names, its folder
// refuses new files, or its owner or attributes cannot be given to a new one): its old content is
// copied aside first, the page is overwritten where it stands, and the old content is written back
// if anything fails.
class InPlaceRewrite {
  public:
    // Opens the page `name` in `folder` for writing, provided it is still the file read as `read`,
    // unchanged, and that its special permissions survive; then copies its content aside: beside
    // the page where its folder allows, else in the temporary folder. `reader` is the page open
    // for reading, and stays open while the rewrite lives.
    static Result<std::unique_ptr<InPlaceRewrite>> start(int folder, const std::string& name,
                                                         int reader, const FileIdentity& read);
    // Puts the old content back unless the rewrite finished.
    ~InPlaceRewrite();
    InPlaceRewrite(const InPlaceRewrite&) = delete;
    InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

    // The copy of the old content, to be read while the page is overwritten.
    int oldContent() const { return copy_.get(); }
    std::optional<Failure> write(std::string_view bytes);
    // Ends the page after what was written and flushes it; restores the old content on failure.
    std::optional<Failure> finish();
    // Writes the old content back; a failure that left the page other than it was keeps the copy
    // and says where it is.
    std::optional<Failure> restore();

  private:
    InPlaceRewrite() = default;
    bool putBack();
    bool holdsOldContent();
    void removeCopy();

    FileDescriptor target_;
    int reader_ = -1;
    mode_t mode_ = 0;
    FileDescriptor copy_;
    FileDescriptor copyFolder_;
    std::string copyName_;
    off_t oldSize_ = 0;
    off_t written_ = 0;
    off_t touched_ = 0;  // how far writes reached, whole or in part
    bool ended_ = true;  // until the old content is safe aside
};

}  // namespace quenvar::posix
