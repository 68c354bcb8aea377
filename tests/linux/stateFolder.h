#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "temporaryFolder.h"

namespace quenvar::testing {

// The user's own state folder, where a run keeps what must survive a restart where a page's folder
// accepts no new files, for as long as it lives; none where `exists` is false.
class StateFolder {
  public:
    explicit StateFolder(bool exists) {
        if (exists) {
            ::setenv("XDG_STATE_HOME", folder_.path().c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        ::unsetenv("HOME");
    }
    ~StateFolder() {
        restore("XDG_STATE_HOME", stateHome_);
        restore("HOME", home_);
    }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    // What stands in Quenvar's own folder there, which is made only once needed.
    std::set<std::string> names() const {
        const std::filesystem::path own = folder_.path() / "quenvar";
        return std::filesystem::exists(own) ? TemporaryFolder::namesIn(own)
                                            : std::set<std::string>{};
    }

  private:
    static std::optional<std::string> valueOf(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    // What the environment said before.
    const std::optional<std::string> stateHome_ = valueOf("XDG_STATE_HOME");
    const std::optional<std::string> home_ = valueOf("HOME");
    TemporaryFolder folder_;
};

}  // namespace quenvar::testing
