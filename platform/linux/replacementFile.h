#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/failure.h"
#include "platform/linux/fileDescriptor.h"
#include "platform/linux/fileIdentity.h"
#include "platform/linux/filesToRemove.h"

namespace quenvar::onLinux {

// The new content of a page, made in the page's folder, that takes the page's name only once it
// is complete and on disk. Where the file system allows, it has no name at all until then, so that
// nothing of it can stay behind, even when the program is killed or the power fails. Elsewhere it
// has a name of its own, listed for removal should a signal end the program meanwhile, and removed
// with this object unless it took the page's name. To take the page's name it exchanges names with
// the page, and so needs a name of its own for that instant: a program killed then leaves a whole
// page, new or old, under that name.
class ReplacementFile {
  public:
    // Creates it in `folder`, which stays open as long as it lives, readable and writable by this
    // user alone until it takes the page's permissions: it may get another owner and group before
    // anyone else may read it.
    static Result<std::unique_ptr<ReplacementFile>> create(int folder);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int descriptor() const { return file_.get(); }

    // Gives it the page's `name`, in place of the file read as `read`, while the name still holds
    // that file unchanged; never in place of anything else, nor where the name holds nothing.
    std::optional<Failure> takeName(const std::string& name, const FileIdentity& read);

  private:
    explicit ReplacementFile(int folder) : folder_(folder) {}
    // Gives the file a name of its own, listed for removal before it exists; `make` makes the
    // file under the name it is given, as makeUnderNewName asks.
    std::optional<Failure> takeOwnName(const std::function<int(const std::string&)>& make);
    // After the exchange of names: keeps the page's name where what came out of it is the file
    // read, else gives that back.
    std::optional<Failure> keepExchanged(const std::string& name, const FileIdentity& read);

    int folder_;
    FileDescriptor file_;
    std::string ownName_;  // empty while the file has no name of its own
    std::optional<ListedForRemoval> listed_;
};

}  // namespace quenvar::onLinux
