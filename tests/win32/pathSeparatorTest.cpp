#include <gtest/gtest.h>

#include "window/parseName.h"

namespace quenvar {
namespace {

TEST(ParseName, SplitsAtTheBackslashOnWindows) {
    EXPECT_EQ(parseName("C:\\web\\index.htm"), "index.htm");
    EXPECT_EQ(parseName("Z:\\tmp\\a/b.htm"), "a/b.htm");
    EXPECT_EQ(parseName("C:page.htm"), "C:page.htm");
    EXPECT_EQ(parseName("\"C:\\my site\\a.htm\""), "a.htm\"");
}

}  // namespace
}  // namespace quenvar
