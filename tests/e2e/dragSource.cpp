// A window titled "Drag source" that drags the files named on its command line, as a file manager
// does, once the mouse is pressed on it and moved: it offers to copy, move or link them and
// proposes a move. When the drag ends it prints what the window under the pointer last said it
// would do with them ("copy", "move", "link" or "ignore"), and stays, as a file manager does:
// the drop's target reads the files' addresses from it after the mouse button is let go.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

const char* actionName(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction:
            return "copy";
        case Qt::MoveAction:
            return "move";
        case Qt::LinkAction:
            return "link";
        default:
            return "ignore";
    }
}

class DragSource final : public QWidget {
  public:
    explicit DragSource(QList<QUrl> files) : files_(std::move(files)) {
        setWindowTitle(QStringLiteral("Drag source"));
        setGeometry(20, 20, 200, 100);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint moved = event->position().toPoint() - pressedAt_;
        if (!(event->buttons() & Qt::LeftButton) || dragged_ ||
            moved.manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        dragged_ = true;
        auto* carried = new QMimeData;
        carried->setUrls(files_);
        auto* drag = new QDrag(this);
        drag->setMimeData(carried);
        const Qt::DropAction done =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
        std::printf("%s\n", actionName(done));
        std::fflush(stdout);
    }

  private:
    QList<QUrl> files_;
    QPoint pressedAt_;
    bool dragged_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QList<QUrl> files;
    for (const QString& path : QApplication::arguments().mid(1)) {
        files.append(QUrl::fromLocalFile(path));
    }
    DragSource source(files);
    source.show();
    return QApplication::exec();
}
