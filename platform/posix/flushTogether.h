#pragma once

#include <span>
#include <vector>

namespace quenvar::posix {

// Makes open files and folders durable, each as fsync would, with one flush of each file system
// they are on rather than one flush each: the disk then commits them all in one go instead of one
// after the other. That flush also waits for whatever else is still to be written to the file
// system. When it fails, as it does when any write to that file system failed, each is flushed on
// its own to learn whose write it was. The error number of each, 0 where it is durable, in their
// order.
std::vector<int> flushTogether(std::span<const int> descriptors);

}  // namespace quenvar::posix
