#pragma once

#include <string>
#include <string_view>

namespace quenvar::testing {

// While it lives, another program saves the page `page` as the file access replaces it: `first`
// just before ReplaceFileW, and `second`, where not empty, just after. The test program defines
// the import of ReplaceFileW itself, which passes every call on to Windows.
class SaveAtReplacing {
  public:
    SaveAtReplacing(const std::string& page, std::string_view first, std::string_view second);
    ~SaveAtReplacing();
    SaveAtReplacing(const SaveAtReplacing&) = delete;
    SaveAtReplacing& operator=(const SaveAtReplacing&) = delete;
};

}  // namespace quenvar::testing
