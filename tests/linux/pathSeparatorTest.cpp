/*
 * parseName keeps what follows the last slash; a backslash stays in the name.
 */
#include <gtest/gtest.h>

#include "window/parseName.h"

namespace quenvar {
namespace {

TEST(ParseName, SplitsAtTheSlashOnPosixSystems) {
    EXPECT_EQ(parseName("/srv/www/a.htm"), "a.htm");
    EXPECT_EQ(parseName("odd\\name.htm"), "odd\\name.htm");
}

}  // namespace
}  // namespace quenvar
