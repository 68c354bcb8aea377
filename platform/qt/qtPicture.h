#pragma once

#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QTimer>

#include "platform/windowServices.h"

// A picture that reports the mouse as a button does: every press and release, moves while a
// button is held, and a click when the left button is released over the picture it went down on.
// Its keys, pressed anywhere in its window, and accessibility clients click it as they click a
// push button: pressed for a moment, then released and clicked.
class QtPicture final : public QLabel {
    Q_OBJECT

  public:
    QtPicture(QWidget* parent, const QList<QKeySequence>& keys);

    const QList<QKeySequence>& keys() const { return keys_; }
    // A click without the mouse; one that is already under way is not repeated.
    void animateClick();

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
    QList<QKeySequence> keys_;
    QTimer releaseTimer_;
    bool leftButtonDown_ = false;
};
