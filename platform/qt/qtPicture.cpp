#include "platform/qt/qtPicture.h"

#include <QMouseEvent>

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

}  // namespace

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
