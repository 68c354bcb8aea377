#pragma once

#include "command/pageRunner.h"
#include "platform/fileAccess.h"

namespace quenvar {

// The file access for one page to convert: a page that the walk found in a folder is opened from
// the folder it holds, by its name (FileAccess::openFound), never by its path again; a page named
// on the command line as `files` opens any.
class FoundPageAccess final : public FileAccess {
  public:
    FoundPageAccess(FileAccess& files, const PageToConvert& page) : files_(files), page_(page) {}

    TextEncoding platformEncoding() const override { return files_.platformEncoding(); }

  protected:
    Result<std::unique_ptr<PageFile>> openFile(
        const std::string& path, const std::optional<EntryIdentity>& expected) override {
        if (page_.folder && page_.expected) {
            return files_.openFound(*page_.folder, page_.name, path, *page_.expected);
        }
        return files_.open(path, expected);
    }

  private:
    FileAccess& files_;
    const PageToConvert& page_;
};

}  // namespace quenvar
