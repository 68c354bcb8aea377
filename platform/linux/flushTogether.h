#pragma once

#include <optional>

#include "core/failure.h"
#include "platform/pageBatch.h"

namespace quenvar::onLinux {

// Makes the open file `file` durable, as fsync would. Where the step's flushes are shared, one
// flush of each file system makes every file of the step on it durable at once: the disk then
// commits them all in one go instead of one after the other. That flush also waits for whatever
// else is still to be written to the file system, and fails when any write to it failed, whichever
// program's: the file is then flushed on its own, to learn whether the failed write was its own.
std::optional<Failure> flushTogether(int file, SharedFlushes& flushes);

// Makes the entries of the open folder `folder` durable: where the step's flushes are shared, with
// one flush for every page of the step in it, and through its file system's, as flushTogether.
std::optional<Failure> flushFolderTogether(int folder, SharedFlushes& flushes);

}  // namespace quenvar::onLinux
