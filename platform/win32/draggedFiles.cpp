#include "platform/win32/draggedFiles.h"

#include <string>

#include "platform/win32/wideText.h"

namespace quenvar::win32 {

std::vector<DraggedItem> droppedItems(HDROP drop) {
    std::vector<DraggedItem> items;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        std::wstring path(DragQueryFileW(drop, index, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, index, path.data(), static_cast<UINT>(path.size())));
        const DWORD attributes = GetFileAttributesW(path.c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        items.push_back({folder ? DraggedKind::folder : DraggedKind::file, narrow(path)});
    }
    return items;
}

}  // namespace quenvar::win32
