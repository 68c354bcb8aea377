#include "platform/qt/qtAccessibility.h"

#include <QAccessibleWidget>

#include "platform/qt/qtMainWindow.h"
#include "platform/qt/qtPicture.h"

namespace quenvar {
namespace {

// The main window as a frame named by its title. Its children are the widgets that show with it:
// the holders of the picture faces are storage, hidden for good, and not there for the user.
class AccessibleMainWindow final : public QAccessibleWidget {
  public:
    explicit AccessibleMainWindow(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(shownChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shownChildren();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    QList<QWidget*> shownChildren() const {
        QList<QWidget*> shown;
        for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && child->isVisibleTo(widget())) shown.append(child);
        }
        return shown;
    }
};

// A picture as the push button it acts as: its name and description come from the widget, and
// its one action, Press, clicks it as its keys do.
class AccessiblePicture final : public QAccessibleWidget {
  public:
    explicit AccessiblePicture(QtPicture* picture)
        : QAccessibleWidget(picture, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        // Clicked from the event loop: the client's call returns before the command's dialog
        // takes over.
        if (action == pressAction()) picture()->animateClick();
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        QStringList keys;
        if (action != pressAction()) return keys;
        for (const QKeySequence& key : picture()->keys()) {
            keys.append(key.toString(QKeySequence::NativeText));
        }
        return keys;
    }

  private:
    QtPicture* picture() const { return static_cast<QtPicture*>(widget()); }
};

QAccessibleInterface* accessibleInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(QtMainWindow::staticMetaObject.className())) {
        return new AccessibleMainWindow(static_cast<QtMainWindow*>(object));
    }
    if (className == QLatin1String(QtPicture::staticMetaObject.className())) {
        return new AccessiblePicture(static_cast<QtPicture*>(object));
    }
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleInterface);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace quenvar
