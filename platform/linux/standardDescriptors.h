#pragma once

namespace quenvar::onLinux {

// Makes sure that descriptors 0, 1 and 2 are open, on /dev/null where they were closed. A program
// started with one of them closed would otherwise give that number to the next file it opens,
// a page among them, and whatever it or a library writes to its standard output or error would
// go into that file. To be called first in main, before anything is opened; false when a closed
// one could not be opened, and the program must then open nothing.
bool openStandardDescriptors();

}  // namespace quenvar::onLinux
