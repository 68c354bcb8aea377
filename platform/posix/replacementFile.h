#pragma once

#include <signal.h>

#include <array>
#include <string>

#include "platform/posix/fileDescriptor.h"
#include "platform/posix/terminatingSignals.h"

namespace quenvar::posix {

// A new file beside the one it will replace, removed again unless it was renamed over it, also
// when the program is ended by a signal while the file is being written. One exists at a time.
class ReplacementFile {
  public:
    // Creates the file in `folder`; on failure created() is false and errno says why.
    explicit ReplacementFile(const std::string& folder);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool created() const;
    int descriptor() const { return file_.get(); }
    const std::string& path() const { return path_; }

    // Flushes the content to disk and closes the file.
    bool finish();
    bool renameOnto(const std::string& target);

  private:
    std::string path_;
    FileDescriptor file_;
    std::array<struct sigaction, terminatingSignals.size()> previousActions_{};
    bool handlersInstalled_ = false;
};

}  // namespace quenvar::posix
