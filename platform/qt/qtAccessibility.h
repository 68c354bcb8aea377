#pragma once

namespace quenvar {

// Shows accessibility clients the window's own widgets as what they are to the user: the main
// window a frame without the hidden face holders, and each picture a push button that its Press
// action clicks. Called before the first of them is made; calling it again does nothing.
void installAccessibleInterfaces();

}  // namespace quenvar
