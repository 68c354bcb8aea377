#pragma once

#include <windows.h>
// After windows.h, which it needs:
#include <ole2.h>

#include <vector>

#include "platform/windowServices.h"

namespace quenvar {

class FrmMain;

namespace win32 {

// A COM object is deleted by its own Release, never through the interface's pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Where pages are dropped on the main window. While something is dragged over it, the source is
// told whether the window would take it, as the window logic decides, and how: as a copy, or else
// as a link, never as a move, which would tell the source that the page was taken away and that it
// may delete its own. A drop the logic takes makes the page the current file.
class DropTarget final : public IDropTarget {
  public:
    explicit DropTarget(FrmMain& logic);
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at,
                                   DWORD* effect) override;

  private:
    ~DropTarget() = default;

    // What the window does with the dragged items, of the effects the source allows.
    DWORD answer(DWORD allowed) const;

    LONG references_ = 1;
    FrmMain& logic_;
    // What is being dragged over the window, read as it comes in, and read again from the data
    // the drop itself hands over.
    std::vector<DraggedItem> items_;
};
#pragma GCC diagnostic pop

// Lets `window` take pages dropped on it until RevokeDragDrop, which must come before the window
// is destroyed; false where OLE refuses. OLE must be initialised on the window's thread.
bool takeDrops(HWND window, FrmMain& logic);

}  // namespace win32
}  // namespace quenvar
