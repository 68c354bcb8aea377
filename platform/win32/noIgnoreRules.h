#pragma once

#include "platform/ignoreRules.h"

namespace quenvar {

// No ignore files are read on Windows, for want of a library that reads git's there: every
// folder is walked whole, and --exclude leaves out what should be.
class NoIgnoreRules final : public IgnoreRules {
  public:
    Result<std::shared_ptr<const FolderIgnoreRules>> forFolder(const std::string&) const override {
        return std::shared_ptr<const FolderIgnoreRules>();
    }
};

}  // namespace quenvar
