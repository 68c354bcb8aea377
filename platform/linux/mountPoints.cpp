#include "platform/linux/mountPoints.h"

namespace quenvar::onLinux {
namespace {

// Each line of the table: mount ID, parent ID, device, root, mount point, then more fields.
constexpr int mountPointField = 4;

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// A field with its octal escapes ("\040" for a space) undone.
std::string unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// Field `index` of a line whose fields are separated by single spaces; empty when it has fewer.
std::string_view field(std::string_view line, int index) {
    for (int i = 0; i < index; ++i) {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) return {};
        line.remove_prefix(space + 1);
    }
    return line.substr(0, line.find(' '));
}

bool within(const std::string& path, const std::string& folder) {
    if (!path.starts_with(folder)) return false;
    return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

}  // namespace

std::vector<std::string> mountPointsWithin(std::string_view table, const std::string& folder) {
    std::vector<std::string> found;
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
        const std::string_view written = field(line, mountPointField);
        if (written.empty()) continue;
        std::string point = unescaped(written);
        if (within(point, folder)) found.push_back(std::move(point));
    }
    return found;
}

}  // namespace quenvar::onLinux
