#pragma once

#include <cstddef>

namespace quenvar {

// How many threads convert pages, and how many pages each converts together at most.
struct RunShape {
    unsigned threads;
    std::size_t batchSize;
};

// The shape of a run asked for `jobs` threads, where the program may open `openFiles` more
// files: every page a thread holds in its batch holds a few files open until the batch ends,
// and the walk holds a folder open for each level it is deep. Fewer threads, and smaller
// batches, where that would ask for more files than there are.
RunShape shapeRun(unsigned jobs, std::size_t openFiles);

}  // namespace quenvar
