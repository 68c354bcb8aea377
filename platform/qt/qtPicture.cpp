#include "platform/qt/qtPicture.h"

#include <QMouseEvent>
#include <QShortcut>
#include <chrono>

namespace {

quenvar::MouseButtons heldButtons(Qt::MouseButtons buttons) {
    quenvar::MouseButtons held = 0;
    if (buttons & Qt::LeftButton) held |= quenvar::leftButton;
    if (buttons & Qt::RightButton) held |= quenvar::rightButton;
    if (buttons & Qt::MiddleButton) held |= quenvar::middleButton;
    if (buttons & ~(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) {
        held |= quenvar::otherButtons;
    }
    return held;
}

// As long as a push button shows itself pressed when its access key clicks it.
constexpr std::chrono::milliseconds pressedFor{100};

}  // namespace

QtPicture::QtPicture(QWidget* parent, const QList<QKeySequence>& keys)
    : QLabel(parent), keys_(keys) {
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(keys_);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &QtPicture::animateClick);

    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(pressedFor);
    connect(&releaseTimer_, &QTimer::timeout, this, [this] {
        emit released();
        emit clicked();
    });
}

void QtPicture::animateClick() {
    if (releaseTimer_.isActive()) return;
    emit pressed();
    releaseTimer_.start();
}

void QtPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftButtonDown_ = true;
    emit pressed();
}

void QtPicture::mouseReleaseEvent(QMouseEvent* event) {
    emit released();
    if (event->button() != Qt::LeftButton || !leftButtonDown_) return;
    leftButtonDown_ = false;
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void QtPicture::mouseMoveEvent(QMouseEvent* event) {
    emit moved(heldButtons(event->buttons()), event->position());
}
