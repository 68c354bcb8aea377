#pragma once

#include <QLabel>

#include "platform/windowServices.h"

// A picture that reports the mouse as a button does: every press and release, moves while a
// button is held, and a click when the left button is released over the picture it went down on.
class QtPicture final : public QLabel {
    Q_OBJECT

  public:
    using QLabel::QLabel;

  signals:
    void pressed();
    void released();
    void moved(quenvar::MouseButtons held, QPointF position);
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    bool leftButtonDown_ = false;
};
