#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace quenvar::testing {

inline std::filesystem::path fromUtf8(std::string_view name) {
    return std::u8string(name.begin(), name.end());
}

inline std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// A fresh folder for one test, removed with everything in it afterwards.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::random_device random;
        do {
            path_ = std::filesystem::temp_directory_path() /
                    ("quenvar-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` in the folder, names and paths in UTF-8 as the program uses them.
    std::string file(std::string_view name) const { return utf8(path_ / fromUtf8(name)); }

    std::string write(std::string_view name, std::string_view bytes) const {
        std::ofstream(path_ / fromUtf8(name), std::ios::binary) << bytes;
        return file(name);
    }

    // The names in the folder, to show that nothing was left behind.
    std::set<std::string> names() const { return namesIn(path_); }
    // The same for any folder.
    static std::set<std::string> namesIn(const std::filesystem::path& folder) {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            found.insert(utf8(entry.path().filename()));
        }
        return found;
    }

  private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string readBytes(const std::string& utf8Path) { return readBytes(fromUtf8(utf8Path)); }

}  // namespace quenvar::testing
