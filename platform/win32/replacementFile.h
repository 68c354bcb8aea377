#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "platform/win32/fileIdentity.h"
#include "platform/win32/handle.h"

namespace quenvar::win32 {

// A new file in a folder, under a name of its own, that takes the place of another once it is
// complete. Until then Windows deletes it when its handle closes, also if the program ends
// abruptly: it never stays behind unless it took the other's place.
class ReplacementFile {
  public:
    // Creates it in `folder`. A folder that allows no new file fails with cannotRewrite: on
    // Windows a page is never rewritten where it stands.
    static Result<std::unique_ptr<ReplacementFile>> create(const std::wstring& folder);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    HANDLE handle() const { return file_.get(); }

    // Appends every byte, or fails.
    std::optional<Failure> write(std::string_view bytes);
    // Flushes the content to disk and puts the file in the place of `target`, the file read as
    // `read`, keeping its attributes, security and creation time. What is taken out of that place
    // must be the file read: another program's save that came in after the last look goes back.
    // On a failure the target is as it was, unless the failure says where another program's
    // version stands instead (othersVersionAside).
    std::optional<Failure> moveOnto(const std::wstring& target, const FileIdentity& read);

  private:
    ReplacementFile() = default;
    std::optional<Failure> keepReplaced(const std::wstring& target, const std::wstring& backup,
                                        const FileIdentity& read, const FileIdentity& own);

    std::wstring path_;
    Handle file_;
    // Closed but not yet moved: this object still has to remove it.
    bool closed_ = false;
};

}  // namespace quenvar::win32
