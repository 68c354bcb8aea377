#include "window/pictureButtons.h"

namespace quenvar {

bool isOverPicture(double x, double y, TwipSize size) {
    const bool outside = x <= 0 || x > static_cast<double>(size.width) || y < 0 ||
                         y > static_cast<double>(size.height);
    return !outside;
}

}  // namespace quenvar
