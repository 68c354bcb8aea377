#pragma once
// How the window tests answer the modal boxes that the window shows, as a person would, and see to
// it that no box waits for a person who is not there.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <vector>

namespace quenvar::testing {

// A label's text as a person reads it, without its markup.
inline QString readOn(const QLabel& label) {
    if (label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(label.text())) {
        return label.text();
    }
    QTextDocument text;
    text.setHtml(label.text());
    return text.toPlainText();
}

// How a person would name a box: its kind, its title and what it says.
inline QString described(const QWidget& box) {
    QStringList said;
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) said.append(readOn(*label));
    }
    return QStringLiteral("%1 \"%2\" saying \"%3\"")
        .arg(QString::fromLatin1(box.metaObject()->className()), box.windowTitle(),
             said.join(QStringLiteral(" | ")));
}

inline void closeUnanswered(QWidget& box) {
    if (auto* dialog = qobject_cast<QDialog*>(&box)) {
        dialog->reject();
    } else {
        box.close();
    }
}

// A kind of modal box that a test expects while this lives, and how the test answers it.
class ExpectedBox {
  public:
    ExpectedBox(const ExpectedBox&) = delete;
    ExpectedBox& operator=(const ExpectedBox&) = delete;
    virtual bool expects(const QWidget& box) const = 0;
    virtual void answer(QWidget& box) = 0;

  protected:
    ExpectedBox();
    virtual ~ExpectedBox();
};

// Watches the modal boxes for the whole test run. A box that an ExpectedBox expects is answered
// once, from the event loop the box runs, so that a box the answer brings up in turn is seen too;
// the answer must close it. Any other box, or one that its answer left open, fails the test at
// once, named with its text, and is closed unanswered, as is every box after it in that test, so
// that the code that showed it returns: no test waits for a person who is not there.
class ExpectedBoxes {
  public:
    using Report = std::function<void(const QString&)>;

    ExpectedBoxes() {
        current_ = this;
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(10);
    }
    ~ExpectedBoxes() { current_ = nullptr; }
    ExpectedBoxes(const ExpectedBoxes&) = delete;
    ExpectedBoxes& operator=(const ExpectedBoxes&) = delete;

    static ExpectedBoxes& current() { return *current_; }

    // For a new test: nothing is expected, nothing has failed.
    void restart() {
        failed_ = false;
        report_ = failTheTest;
    }
    // Where failures go instead of failing the test: for the test of this watch itself.
    void reportTo(Report report) { report_ = std::move(report); }
    bool idle() const { return expected_.empty() && answering_.isEmpty(); }

    void add(ExpectedBox* box) { expected_.push_back(box); }
    void remove(ExpectedBox* box) { std::erase(expected_, box); }

  private:
    static void failTheTest(const QString& why) {
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
    }

    void fail(QWidget& box, const QString& why) {
        if (!failed_) report_(why + ": " + described(box));
        failed_ = true;
        closeUnanswered(box);
    }

    void look() {
        QWidget* box = QApplication::activeModalWidget();
        answering_.removeIf([](const QPointer<QWidget>& answered) { return answered.isNull(); });
        if (box == nullptr || answering_.contains(box)) return;
        if (failed_) {
            closeUnanswered(*box);
            return;
        }
        const auto by = std::find_if(expected_.rbegin(), expected_.rend(),
                                     [box](const ExpectedBox* e) { return e->expects(*box); });
        if (by == expected_.rend()) {
            fail(*box, QStringLiteral("A modal box no test expects"));
            return;
        }
        answering_.append(box);
        QMetaObject::invokeMethod(
            box, [this, box = QPointer<QWidget>(box), by = *by] { answer(box, by); },
            Qt::QueuedConnection);
    }

    void answer(const QPointer<QWidget>& box, ExpectedBox* by) {
        // The box may have gone, and the test that expected it with it.
        if (box != nullptr &&
            std::find(expected_.begin(), expected_.end(), by) != expected_.end()) {
            by->answer(*box);
        }
        answering_.removeAll(box);
        if (box != nullptr && box->isVisible()) {
            fail(*box, QStringLiteral("A modal box that its answer left open"));
        }
    }

    static inline ExpectedBoxes* current_ = nullptr;
    QTimer timer_;
    std::vector<ExpectedBox*> expected_;
    QList<QPointer<QWidget>> answering_;
    bool failed_ = false;
    Report report_ = failTheTest;
};

inline ExpectedBox::ExpectedBox() { ExpectedBoxes::current().add(this); }
inline ExpectedBox::~ExpectedBox() { ExpectedBoxes::current().remove(this); }

// Answers every modal box of type Dialog that appears while it lives, and counts them.
template <typename Dialog>
class ModalWatcher final : public ExpectedBox {
  public:
    explicit ModalWatcher(std::function<void(Dialog&)> answer) : answer_(std::move(answer)) {}
    int shown() const { return shown_; }

    bool expects(const QWidget& box) const override {
        return qobject_cast<const Dialog*>(&box) != nullptr;
    }
    void answer(QWidget& box) override {
        ++shown_;
        answer_(static_cast<Dialog&>(box));
    }

  private:
    std::function<void(Dialog&)> answer_;
    int shown_ = 0;
};

// Chooses `path` in an open dialog as a person does: writes it into the file name field, then
// presses Open. The field's text is set whatever has the focus, which selecting a file in the
// dialog would not do: it leaves a field with the focus as it was.
inline void choose(QFileDialog& dialog, const QString& path) {
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Open)
        ->click();
}

}  // namespace quenvar::testing
