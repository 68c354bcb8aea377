#pragma once

#include "command/arguments.h"
#include "command/commandSystem.h"
#include "command/exitStatus.h"

namespace quenvar {

// The command as a filter: converts the page on standard input and writes it to standard output,
// all of it, or nothing where it fails; with --check, writes only the page's name, where it would
// change. Standard input is read to its end into a scratch file before anything is converted, and
// the new content kept in another until it is whole, so that a page of any size takes no more
// memory than one on disk. The standard error carries failures alone: no summary, no progress
// bar, which a filter's caller may take into the page.
ExitStatus filterPage(const Arguments& arguments, CommandSystem& system);

}  // namespace quenvar
