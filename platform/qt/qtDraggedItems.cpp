#include "platform/qt/qtDraggedItems.h"

#include <QUrl>
#include <filesystem>
#include <system_error>

namespace quenvar {
namespace {

// A file address names this machine with no host, or with "localhost".
bool isOnThisMachine(const QUrl& url) {
    return url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
}

}  // namespace

std::vector<DraggedItem> draggedItems(const QMimeData& data) {
    std::vector<DraggedItem> items;
    for (const QUrl& url : data.urls()) {
        if (!isOnThisMachine(url)) {
            items.push_back({DraggedKind::remote, {}});
            continue;
        }
        // A file address spells the path's bytes in percent escapes, so a name that is not
        // valid UTF-8 arrives unchanged.
        const QByteArray path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        std::string bytes = path.toStdString();
        std::error_code error;
        const bool folder = std::filesystem::is_directory(bytes, error);
        items.push_back({folder ? DraggedKind::folder : DraggedKind::file, std::move(bytes)});
    }
    return items;
}

std::optional<Qt::DropAction> keepingAction(Qt::DropActions offered) {
    if (offered & Qt::CopyAction) return Qt::CopyAction;
    if (offered & Qt::LinkAction) return Qt::LinkAction;
    return std::nullopt;
}

}  // namespace quenvar
