#pragma once

#include "platform/windowServices.h"

namespace quenvar {

// Whether a pointer at (x, y), in twips from a picture's top-left corner, is over a picture of
// the given size. The leftmost column counts as outside and the rightmost as inside, as do the
// top and bottom rows.
bool isOverPicture(double x, double y, TwipSize size);

}  // namespace quenvar
