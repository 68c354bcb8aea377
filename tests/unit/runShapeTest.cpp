#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

#include "command/runShape.h"

namespace quenvar {
namespace {

// Pages in batches of up to 32 on the threads asked for, where the files they hold open fit;
// fewer threads and smaller batches where they would not, down to one page at a time.
TEST(RunShape, FitsTheThreadsAndBatchesToTheFilesThatMayBeOpen) {
    struct Case {
        unsigned jobs;
        std::size_t openFiles;
        unsigned threads;
        std::size_t batchSize;
    };
    const Case cases[] = {
        {32, std::numeric_limits<std::size_t>::max(), 32, 32},
        {32, 1'048'000, 32, 32},
        {1, 1'048'000, 1, 32},
        {32, 1'019, 32, 3},  // ulimit -n 1024, less the program's own
        {32, 330, 32, 1},
        {4, 200, 4, 4},
        {32, 59, 1, 1},  // ulimit -n 64
        {8, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const RunShape shape = shapeRun(c.jobs, c.openFiles);
        EXPECT_EQ(shape.threads, c.threads) << c.jobs << " jobs, " << c.openFiles << " files";
        EXPECT_EQ(shape.batchSize, c.batchSize) << c.jobs << " jobs, " << c.openFiles << " files";
    }
}

}  // namespace
}  // namespace quenvar
