/*
 * Checks, against a table in the form of /proc/self/mountinfo, that mountPointsWithin gives the
 * mount points at a folder or within it, in table order, with their octal escapes undone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/mountPoints.h"

namespace quenvar::onLinux {
namespace {

// Lines as /proc/self/mountinfo has them: the mount point is the fifth field, its spaces,
// tabs, newlines and backslashes written as octal escapes.
constexpr std::string_view table =
    "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "30 22 254:0 /srv/site /srv/site rw - ext4 /dev/vda rw\n"
    "31 30 254:0 /srv/site/a /srv/site/mirror rw - ext4 /dev/vda rw\n"
    "32 30 0:40 / /srv/site/my\\040pages rw - tmpfs tmpfs rw\n"
    "33 22 254:0 /srv/other /srv/sites rw - ext4 /dev/vda rw\n"
    "34 22 0:41 / /srv/site\\134odd rw - tmpfs tmpfs rw\n"
    "35 22 0:42 / /srv/site\\012two rw - tmpfs tmpfs rw\n";

TEST(MountPoints, AreThoseAtTheFolderOrWithinItWithTheirEscapesUndone) {
    struct Case {
        std::string folder;
        std::vector<std::string> expected;
    };
    // "/srv/sites" starts with the text "/srv/site" yet is left out for it, so only a whole path
    // part matches. A trailing slash drops the folder itself. "/srv/site/a" is only a root field,
    // so it matches nothing.
    const Case cases[] = {
        {"/srv/site", {"/srv/site", "/srv/site/mirror", "/srv/site/my pages"}},
        {"/srv/site/", {"/srv/site/mirror", "/srv/site/my pages"}},
        {"/srv/site/mirror", {"/srv/site/mirror"}},
        {"/srv/site/a", {}},
        {"/srv",
         {"/srv/site", "/srv/site/mirror", "/srv/site/my pages", "/srv/sites", "/srv/site\\odd",
          "/srv/site\ntwo"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mountPointsWithin(table, c.folder), c.expected) << c.folder;
    }
    // An empty table and a line with too few fields both give no mount points.
    EXPECT_EQ(mountPointsWithin("", "/"), std::vector<std::string>{});
    EXPECT_EQ(mountPointsWithin("a line too short\n", "/"), std::vector<std::string>{});
}

}  // namespace
}  // namespace quenvar::onLinux
