// A window titled "Drag source" that drags the files named on its command line, as a file manager
// does, once the mouse is pressed on it and moved: it offers to copy, move or link them and
// proposes a move. It stays, as a file manager does: the drop's target reads the files' addresses
// from it after the mouse button is let go.
//
// It tells a test, on standard output, one line each, what the test must wait for rather than
// hope for: "dragging" once the drag has started; "answered WINDOW" whenever another program's
// window, its X11 id in decimal, has said whether it would take the files there, without which
// the drop is refused when the mouse button is let go; and "ended ACTION" when the drag ends, with
// what the window under the pointer last said it would do with them ("copy", "move", "link" or
// "ignore").
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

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

// One line for the test, at once.
void say(const QByteArray& line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// Qt takes the answers of other programs' windows to the drag without a word: this sees them as
// they come.
class AnswerWatch final : public QAbstractNativeEventFilter {
  public:
    explicit AnswerWatch(xcb_connection_t* connection) {
        const char name[] = "XdndStatus";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (atom != nullptr) answer_ = atom->atom;
        std::free(atom);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (answer_ != XCB_NONE && client->type == answer_) {
            say("answered " + QByteArray::number(client->data.data32[0]));
        }
        return false;
    }

  private:
    xcb_atom_t answer_ = XCB_NONE;
};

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
        say("dragging");
        const Qt::DropAction done =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
        say(QByteArray("ended ") + actionName(done));
    }

  private:
    QList<QUrl> files_;
    QPoint pressedAt_;
    bool dragged_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        std::fprintf(stderr, "dragSource: X11 is needed\n");
        return 1;
    }
    AnswerWatch answers(x11->connection());
    application.installNativeEventFilter(&answers);
    QList<QUrl> files;
    for (const QString& path : QApplication::arguments().mid(1)) {
        files.append(QUrl::fromLocalFile(path));
    }
    DragSource source(files);
    source.show();
    return QApplication::exec();
}
