#include <gtest/gtest.h>

#include "window/parseName.h"

namespace quenvar {
namespace {

struct Case {
    const char* name;
    char separator;
    const char* expected;
};

TEST(ParseName, TakesTheTextAfterTheLastSeparator) {
    const Case cases[] = {
        {"index.htm", '/', "index.htm"},
        {"/home/ana/site/index.htm", '/', "index.htm"},
        {"/home/ana/site/", '/', ""},
        {"", '/', ""},
        {"/", '/', ""},
        {"C:\\web\\index.htm", '/', "C:\\web\\index.htm"},  // a backslash is part of a Linux name
        {"\"/tmp/a b.htm\"", '/', "a b.htm\""},
        {"C:\\web\\index.htm", '\\', "index.htm"},
        {"D:\\site\\", '\\', ""},
        {"a/b.htm", '\\', "a/b.htm"},  // on Windows "/" and ":" are ordinary here
        {"C:page.htm", '\\', "C:page.htm"},
        {"index.htm", '\\', "index.htm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseName(c.name, c.separator), c.expected)
            << c.name << " split at " << c.separator;
    }
}

}  // namespace
}  // namespace quenvar
