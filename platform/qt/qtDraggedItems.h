#pragma once

#include <QMimeData>
#include <optional>
#include <vector>

#include "platform/windowServices.h"

namespace quenvar {

// What a drag carries, as the window logic needs to know it: each address it offers, a file or
// folder on this machine by its path, anything else as remote. Text alone offers none.
std::vector<DraggedItem> draggedItems(const QMimeData& data);

// How to take a dropped file while leaving it where it is: as a copy, or else as a link. Never as
// a move, which tells the source that the file was taken away and that it may delete its own.
std::optional<Qt::DropAction> keepingAction(Qt::DropActions offered);

}  // namespace quenvar
