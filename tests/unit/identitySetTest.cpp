#include <gtest/gtest.h>

#include <random>
#include <set>

#include "command/identitySet.h"

namespace quenvar {
namespace {

// As many files as make the latest be merged into the rest again and again, in no order, each
// told twice: the set says once that it is new, and holds every one of them, and nothing else.
TEST(IdentitySet, HoldsEachFileOnceHoweverManyThereAre) {
    std::mt19937_64 random(22);
    std::set<EntryIdentity> reference;
    IdentitySet files;
    for (int i = 0; i < 100'000; ++i) {
        const EntryIdentity file{random() % 4, random() % 200'000};
        EXPECT_EQ(files.insert(file), reference.insert(file).second);
        EXPECT_FALSE(files.insert(file));
    }
    for (const EntryIdentity& file : reference) ASSERT_TRUE(files.contains(file));
    for (int i = 0; i < 1'000; ++i) {
        const EntryIdentity other{4 + random() % 4, random()};
        EXPECT_FALSE(files.contains(other));
    }
}

}  // namespace
}  // namespace quenvar
