#pragma once

#include <windows.h>

#include <string>

namespace quenvar::win32 {

// Tells screen readers that `window`, which draws a picture, is a push button with this
// description; its name is the window's text. Where the annotation service is missing, the
// window keeps its name alone.
void describeAsButton(HWND window, const std::wstring& description);

}  // namespace quenvar::win32
