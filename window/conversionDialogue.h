#pragma once

#include <string>

#include "conversion/convertText.h"
#include "platform/fileAccess.h"
#include "platform/windowServices.h"

namespace quenvar {

// Converts the file at `path` in place: reads it whole, converts it in direction `mode`, writes it
// back followed by CR LF, and says how it went. A failure names the phase (reading or writing)
// and offers Retry, which runs the whole job again from a fresh read. The conversion buttons are
// disabled while it runs and enabled again however it ends.
void convertWithDialogue(Mode mode, const std::string& path, WindowServices& services,
                         FileAccess& files);

}  // namespace quenvar
