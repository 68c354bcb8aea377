#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "conversion/reasonText.h"
#include "gui/expectedBoxes.h"
#include "platform/linux/linuxFileAccess.h"
#include "platform/qt/qtMainWindow.h"
#include "platform/qt/qtText.h"
#include "temporaryFolder.h"
#include "window/frmMain.h"

namespace quenvar {
namespace {

using testing::choose;
using testing::ExpectedBoxes;
using testing::ModalWatcher;

// The longest a test waits for a state it expects, in milliseconds: far longer than a busy machine
// takes, so that only a state that never comes fails a test.
constexpr int waitLimit = 20000;

// What a message box showed, and what the main window looked like meanwhile.
struct SeenBox {
    QString title;
    QString text;
    QString reason;  // as the user reads it
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    QString mainTitle;
    bool commandsEnabled = true;
    bool busyCursor = true;
};

SeenBox seenIn(const QMessageBox& box, const QWidget& mainWindow) {
    QTextDocument reason;
    reason.setHtml(box.informativeText());
    return {box.windowTitle(),
            box.text(),
            reason.toPlainText(),
            box.icon(),
            box.standardButtons(),
            box.textFormat(),
            mainWindow.windowTitle(),
            mainWindow.findChild<QPushButton*>("btnUnicode")->isEnabled(),
            QGuiApplication::overrideCursor() != nullptr};
}

void click(QMessageBox& box, QMessageBox::StandardButton button) { box.button(button)->click(); }

void moveMouse(QWidget* widget, QPoint position, Qt::MouseButtons held) {
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

struct Window {
    explicit Window(const std::string& commandLine) : qt(commandLine), logic(qt, files) {
        qt.connectTo(logic);
        logic.load();
        qt.show();
        QApplication::setActiveWindow(&qt);
    }
    QPushButton* button(const char* name) { return qt.findChild<QPushButton*>(name); }
    QLabel* label(const char* name) { return qt.findChild<QLabel*>(name); }
    // Whether the visible picture shows the face kept in the holder.
    bool shows(const char* picture, const char* holder) {
        return label(picture)->pixmap().toImage() == label(holder)->pixmap().toImage();
    }

    LinuxFileAccess files;
    QtMainWindow qt;
    FrmMain logic;
};

// A drag of `data` onto the window and its drop, with the actions the source allows, sent as Qt
// sends them: whether the window took the drag at each step, and how it took the drop.
struct DragOutcome {
    bool enterAccepted;
    bool moveAccepted;
    bool dropAccepted;
    Qt::DropAction action;
};

DragOutcome dragAndDrop(QWidget& window, const QMimeData& data, Qt::DropActions allowed) {
    const QPoint middle = window.rect().center();
    QDragEnterEvent enter(middle, allowed, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(middle + QPoint(1, 1), allowed, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QDropEvent drop(middle + QPoint(1, 1), allowed, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return {enter.isAccepted(), move.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

std::string readFile(const QString& path) {
    return quenvar::testing::readBytes(path.toStdString());
}

}  // namespace

class QtMainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { boxes_.emplace(); }
    void init() { boxes_->restart(); }
    void cleanup() {
        QVERIFY(boxes_->idle());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }
    void cleanupTestCase() { boxes_.reset(); }

    void layoutFollowsTheTableInPixels() {
        Window window("");
        QCOMPARE(window.qt.windowTitle(), QStringLiteral("Quenvar"));
        QCOMPARE(window.qt.size(), QSize(230, 57));
        QCOMPARE(window.qt.minimumSize(), window.qt.maximumSize());
        QVERIFY(!(window.qt.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window.qt.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window.qt.windowFlags() & Qt::WindowCloseButtonHint);
        // The icon at 16 logical pixels at every scale, and twice that for Windows' large icon.
        QList<QSize> iconSizes = window.qt.windowIcon().availableSizes();
        std::sort(iconSizes.begin(), iconSizes.end(),
                  [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(
            iconSizes,
            (QList<QSize>{
                {16, 16}, {20, 20}, {24, 24}, {32, 32}, {40, 40}, {48, 48}, {64, 64}, {96, 96}}));

        const struct {
            const char* name;
            QRect geometry;
        } elements[] = {
            {"imgOpen", {8, 8, 23, 22}},     {"imgQuit", {32, 8, 23, 22}},
            {"btnUnicode", {72, 8, 65, 25}}, {"btnAccent", {152, 8, 65, 25}},
            {"Label1", {8, 40, 213, 13}},
        };
        for (const auto& element : elements) {
            auto* widget = window.qt.findChild<QWidget*>(element.name);
            QVERIFY2(widget != nullptr, element.name);
            QCOMPARE(widget->geometry(), element.geometry);
        }
        QCOMPARE(window.button("btnUnicode")->text(), QStringLiteral("To &unicode"));
        QCOMPARE(window.button("btnAccent")->text(), QStringLiteral("To &accent"));
        QVERIFY(!window.button("btnUnicode")->isEnabled());
        QVERIFY(!window.button("btnAccent")->isEnabled());
        QCOMPARE(window.button("btnUnicode")->nextInFocusChain(), window.button("btnAccent"));
        for (const char* unfocused : {"imgOpen", "imgQuit", "Label1"}) {
            QCOMPARE(window.qt.findChild<QWidget*>(unfocused)->focusPolicy(), Qt::NoFocus);
        }
        auto* label = window.qt.findChild<QLabel*>("Label1");
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(label->sizeHint().width() <= 213);
    }

    void centresTheWindowOnTheScreen() {
        Window window("");
        const QSize screen = window.qt.screen()->geometry().size();
        const QSize frame = window.qt.frameGeometry().size();
        QCOMPARE(window.qt.frameGeometry().topLeft(),
                 QPoint(qRound((screen.width() - frame.width()) / 2.0),
                        qRound((screen.height() - frame.height()) / 2.0)));
    }

    void aPathOnTheCommandLineEnablesTheCommands() {
        Window window("/srv/www/index.htm");
        QCOMPARE(window.qt.windowTitle(), QStringLiteral("index.htm"));
        QVERIFY(window.button("btnUnicode")->isEnabled());
        QVERIFY(window.button("btnAccent")->isEnabled());
    }

    void accessKeysConvertAndConfirm() {
        QTemporaryDir folder;
        const QString path = folder.filePath("page.htm");
        std::ofstream(path.toStdString(), std::ios::binary) << "caf\xE9";
        Window window(path.toStdString());
        QVERIFY(QTest::qWaitForWindowActive(&window.qt, waitLimit));

        SeenBox seen;
        ModalWatcher<QMessageBox> boxes([&](QMessageBox& box) {
            seen = seenIn(box, window.qt);
            click(box, QMessageBox::Ok);
        });
        QTest::keyClick(&window.qt, Qt::Key_U, Qt::AltModifier);
        // An access key presses its button visibly before it clicks it.
        QTRY_COMPARE_WITH_TIMEOUT(seen.title, QStringLiteral("Quenvar"), waitLimit);
        QCOMPARE(seen.text, "Operation on " + path + " complete.");
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.mainTitle, QStringLiteral("Parsing page.htm"));
        QVERIFY(!seen.commandsEnabled);
        QVERIFY(!seen.busyCursor);
        QCOMPARE(readFile(path), std::string("caf&eacute;\r\n"));
        QCOMPARE(window.qt.windowTitle(), QStringLiteral("page.htm"));
        QVERIFY(window.button("btnUnicode")->isEnabled());

        // The offscreen platform does not hand activation back when a box closes.
        QApplication::setActiveWindow(&window.qt);
        QVERIFY(QTest::qWaitForWindowActive(&window.qt, waitLimit));
        QTest::keyClick(&window.qt, Qt::Key_A, Qt::AltModifier);
        // Once pure ASCII, the page is taken to be in the platform's encoding, UTF-8.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(path), std::string("caf\xC3\xA9\r\n\r\n"), waitLimit);
        QCOMPARE(boxes.shown(), 2);
    }

    void failureOffersRetryAndCancelAsPlainText() {
        QTemporaryDir folder;
        const QString path = folder.filePath("<b>missing&amp;.htm");
        Window window(path.toStdString());
        QVERIFY(QTest::qWaitForWindowActive(&window.qt, waitLimit));

        SeenBox seen;
        ModalWatcher<QMessageBox> boxes([&](QMessageBox& box) {
            seen = seenIn(box, window.qt);
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        QTest::keyClick(&window.qt, Qt::Key_U, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(seen.title, QStringLiteral("IO Error"), waitLimit);
        QCOMPARE(seen.text, "Error while reading " + path);
        QCOMPARE(seen.reason, toQString(reasonText(Failure(FailureReason::missing))));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.mainTitle, QStringLiteral("Parsing <b>missing&amp;.htm"));
        QVERIFY(!seen.busyCursor);
        QVERIFY(!QFile::exists(path));
        QVERIFY(window.button("btnUnicode")->isEnabled());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void messageAnswersComeBackAsChosen() {
        QtMainWindow window("");
        const struct {
            MessageStyle style;
            std::function<void(QMessageBox&)> answer;
            MessageAnswer expected;
        } cases[] = {
            {MessageStyle::critical, [](auto& box) { click(box, QMessageBox::Retry); },
             MessageAnswer::retry},
            {MessageStyle::critical, [](auto& box) { click(box, QMessageBox::Cancel); },
             MessageAnswer::cancel},
            {MessageStyle::critical, [](auto& box) { QTest::keyClick(&box, Qt::Key_Escape); },
             MessageAnswer::cancel},
            {MessageStyle::information, [](auto& box) { QTest::keyClick(&box, Qt::Key_Return); },
             MessageAnswer::ok},
        };
        for (const auto& c : cases) {
            ModalWatcher<QMessageBox> boxes(c.answer);
            QCOMPARE(window.showMessage({"x", "", c.style, "t"}), c.expected);
        }
    }

    void theReasonIsASecondParagraphOfPlainText() {
        QtMainWindow window("");
        SeenBox seen;
        ModalWatcher<QMessageBox> boxes([&](QMessageBox& box) {
            seen = seenIn(box, window);
            click(box, QMessageBox::Cancel);
        });
        window.showMessage({"Error while writing /srv/<i>a</i>.htm",
                            "Its old content is kept in /srv/<b>kept</b>.", MessageStyle::critical,
                            "IO Error"});
        QCOMPARE(seen.text, QStringLiteral("Error while writing /srv/<i>a</i>.htm"));
        QCOMPARE(seen.reason, QStringLiteral("Its old content is kept in /srv/<b>kept</b>."));
        QCOMPARE(seen.format, Qt::PlainText);
    }

    void picturesShowTheirFacesAsTheMouseHoldsThem() {
        Window window("");
        ModalWatcher<QFileDialog> dialogs([](QFileDialog& dialog) { dialog.reject(); });
        for (const auto& [picture, up, down] :
             {std::tuple{"imgOpen", "imgOpenUp", "imgOpenDown"},
              std::tuple{"imgQuit", "imgQuitUp", "imgQuitDown"}}) {
            QWidget* widget = window.label(picture);
            QVERIFY(window.shows(picture, up));
            QVERIFY(!window.shows(picture, down));

            QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(10, 10));
            QVERIFY(window.shows(picture, down));
            moveMouse(widget, QPoint(40, 10), Qt::LeftButton);
            QVERIFY(window.shows(picture, up));
            moveMouse(widget, QPoint(5, 5), Qt::LeftButton);
            QVERIFY(window.shows(picture, down));
            moveMouse(widget, QPoint(0, 5), Qt::LeftButton);  // the leftmost column is outside
            QVERIFY(window.shows(picture, up));
            QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(60, 30));
            QVERIFY(window.shows(picture, up));

            QTest::mousePress(widget, Qt::RightButton, {}, QPoint(10, 10));
            QVERIFY(window.shows(picture, down));
            moveMouse(widget, QPoint(60, 30), Qt::RightButton);
            QVERIFY(window.shows(picture, down));
            QTest::mouseRelease(widget, Qt::RightButton, {}, QPoint(10, 10));
            QVERIFY(window.shows(picture, up));
        }
        QVERIFY(window.qt.isVisible());
        QCOMPARE(dialogs.shown(), 0);
    }

    // Wherever the window system has put the focus by the time the dialog is answered, the path
    // written into its file name field is the file opened.
    void openPictureChoosesTheFileInTheOpenDialog() {
        const struct {
            const char* focus;
            const char* widget;  // in the dialog, made active first; none: the dialog is not active
        } cases[] = {
            {"nothing", nullptr},
            {"the file name field", "fileNameEdit"},
            {"the list of files", "treeView"},
        };
        for (const auto& c : cases) {
            QTemporaryDir folder;
            const QString first = folder.filePath("first.htm");
            const QString chosen = folder.filePath("chosen.htm");
            std::ofstream(chosen.toStdString()) << "x";
            Window window(first.toStdString());
            QString startedIn;
            QString focused;
            ModalWatcher<QFileDialog> dialogs([&](QFileDialog& dialog) {
                startedIn = dialog.directory().absolutePath();
                if (c.widget != nullptr) {
                    QApplication::setActiveWindow(&dialog);
                    dialog.findChild<QWidget*>(c.widget)->setFocus();
                    focused = QApplication::focusWidget()->objectName();
                }
                choose(dialog, chosen);
            });

            QTest::mouseClick(window.label("imgOpen"), Qt::LeftButton, {}, QPoint(10, 10));
            QVERIFY2(dialogs.shown() == 1, c.focus);
            if (c.widget != nullptr) QCOMPARE(focused, QString::fromLatin1(c.widget));
            QCOMPARE(startedIn, folder.path());
            QCOMPARE(window.logic.currentPath(), chosen.toStdString());
            QCOMPARE(window.qt.windowTitle(), QStringLiteral("chosen.htm"));
            QVERIFY(window.button("btnAccent")->isEnabled());
            QVERIFY(window.shows("imgOpen", "imgOpenUp"));
        }
    }

    void quitPictureClosesTheWindow() {
        Window window("");
        QTest::mouseClick(window.label("imgQuit"), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!window.qt.isVisible());
    }

    void keysRunThePictureCommandsWhateverHasFocus() {
        QTemporaryDir folder;
        const QString page = folder.filePath("page.htm");
        Window window(page.toStdString());
        QCOMPARE(window.label("imgOpen")->toolTip(), QStringLiteral("Open (Ctrl+O)"));
        QCOMPARE(window.label("imgQuit")->toolTip(), QStringLiteral("Quit (Ctrl+Q)"));
        QVERIFY(QTest::qWaitForWindowActive(&window.qt, waitLimit));
        window.button("btnAccent")->setFocus();

        ModalWatcher<QFileDialog> dialogs([](QFileDialog& dialog) { dialog.reject(); });
        QTest::keyClick(&window.qt, Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown(), 1, waitLimit);
        QCOMPARE(window.logic.currentPath(), page.toStdString());
        QVERIFY(window.shows("imgOpen", "imgOpenUp"));

        QApplication::setActiveWindow(&window.qt);
        QVERIFY(QTest::qWaitForWindowActive(&window.qt, waitLimit));
        QTest::keyClick(&window.qt, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!window.qt.isVisible(), waitLimit);
    }

    void keysWorkBeforeAnyFileIsChosen() {
        QTemporaryDir folder;
        const QString chosen = folder.filePath("chosen.htm");
        std::ofstream(chosen.toStdString()) << "x";
        Window window("");
        QVERIFY(QTest::qWaitForWindowActive(&window.qt, waitLimit));
        ModalWatcher<QFileDialog> dialogs([&](QFileDialog& dialog) { choose(dialog, chosen); });
        QTest::keyClick(&window.qt, Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(window.qt.windowTitle(), QStringLiteral("chosen.htm"), waitLimit);
        QVERIFY(window.button("btnUnicode")->isEnabled());
    }

    void oneDroppedLocalFileBecomesCurrent() {
        testing::TemporaryFolder folder;                     // removes names that are not UTF-8 too
        const QByteArray name = "caf\xE9 cr\xC3\xA8me.htm";  // its first letter is not UTF-8
        const QByteArray path = QByteArray::fromStdString(folder.write(name.toStdString(), "x"));
        // A file address spells each byte of the path that is not plain ASCII as an escape.
        QMimeData data;
        data.setUrls({QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))});
        Window window("/srv/www/old.htm");

        const DragOutcome outcome = dragAndDrop(window.qt, data, Qt::CopyAction | Qt::MoveAction);
        QVERIFY(outcome.enterAccepted);
        QVERIFY(outcome.moveAccepted);
        QVERIFY(outcome.dropAccepted);
        QCOMPARE(outcome.action, Qt::CopyAction);  // the source keeps its file
        QCOMPARE(window.logic.currentPath(), path.toStdString());
        QCOMPARE(window.qt.windowTitle(), QString::fromUtf8(name));
        QVERIFY(window.button("btnUnicode")->isEnabled());

        // A source that only links takes a link; one that only moves is refused.
        QCOMPARE(dragAndDrop(window.qt, data, Qt::LinkAction).action, Qt::LinkAction);
        QVERIFY(!dragAndDrop(window.qt, data, Qt::MoveAction).enterAccepted);
    }

    void refusesEveryOtherDrop() {
        QTemporaryDir folder;
        const QString a = folder.filePath("a.htm");
        const QString b = folder.filePath("b.htm");
        std::ofstream(a.toStdString()) << "a";
        std::ofstream(b.toStdString()) << "b";
        const struct {
            const char* what;
            QList<QUrl> urls;
            QString text;
        } cases[] = {
            {"two files", {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}, {}},
            {"a folder", {QUrl::fromLocalFile(folder.path())}, {}},
            {"a remote address", {QUrl("https://example.org/page.htm")}, {}},
            {"a file on another machine", {QUrl("file://server/srv/page.htm")}, {}},
            {"text", {}, a},
        };
        for (const auto& c : cases) {
            Window window("");
            QMimeData data;
            if (!c.urls.isEmpty()) data.setUrls(c.urls);
            if (!c.text.isEmpty()) data.setText(c.text);
            const DragOutcome outcome = dragAndDrop(window.qt, data, Qt::CopyAction);
            QVERIFY2(!outcome.enterAccepted, c.what);
            QVERIFY2(!outcome.moveAccepted, c.what);
            QVERIFY2(!outcome.dropAccepted, c.what);
            QCOMPARE(window.logic.currentPath(), std::string());
            QCOMPARE(window.qt.windowTitle(), QStringLiteral("Quenvar"));
            QVERIFY2(!window.button("btnUnicode")->isEnabled(), c.what);
        }
    }

    void takesNoDropWhileAConversionRuns() {
        QTemporaryDir folder;
        const QString page = folder.filePath("page.htm");
        const QString other = folder.filePath("other.htm");
        std::ofstream(page.toStdString()) << "caf\xE9";
        std::ofstream(other.toStdString()) << "x";
        Window window(page.toStdString());
        QVERIFY(QTest::qWaitForWindowActive(&window.qt, waitLimit));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});

        std::optional<DragOutcome> duringTheRun;
        ModalWatcher<QMessageBox> boxes([&](QMessageBox& box) {
            duringTheRun = dragAndDrop(window.qt, data, Qt::CopyAction);
            click(box, QMessageBox::Ok);
        });
        QTest::keyClick(&window.qt, Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(duringTheRun.has_value(), waitLimit);
        QVERIFY(!duringTheRun->enterAccepted);
        QVERIFY(!duringTheRun->moveAccepted);
        QVERIFY(!duringTheRun->dropAccepted);
        QCOMPARE(window.logic.currentPath(), page.toStdString());
        QTRY_COMPARE_WITH_TIMEOUT(window.qt.windowTitle(), QStringLiteral("page.htm"), waitLimit);
        QVERIFY(dragAndDrop(window.qt, data, Qt::CopyAction).dropAccepted);
        QCOMPARE(window.qt.windowTitle(), QStringLiteral("other.htm"));
    }

    // Every face at every scale: the size the layout gives the picture there, the storage the
    // faces always had, the grey it stands on, and the pressed open face's frame as wide as one
    // line of the drawing, round(scale) device pixels.
    void facesAreStoredAsDrawn() {
        const struct {
            const char* name;
            QImage::Format format;
        } faces[] = {
            {":/openUp", QImage::Format_RGB32},
            {":/openDown", QImage::Format_RGB32},
            {":/quitUp", QImage::Format_Indexed8},
            {":/quitDown", QImage::Format_Indexed8},
        };
        const struct {
            const char* suffix;
            QSize size;
            int line;
        } scales[] = {
            {"", {23, 22}, 1},    {"@1.25x", {29, 28}, 1}, {"@1.5x", {35, 33}, 2},
            {"@2x", {46, 44}, 2}, {"@3x", {69, 66}, 3},
        };
        for (const auto& scale : scales) {
            for (const auto& face : faces) {
                const QString file =
                    QString::fromLatin1(face.name) + QLatin1String(scale.suffix) + ".png";
                const QImage image(file);
                QVERIFY2(image.size() == scale.size, qPrintable(file));
                QCOMPARE(image.format(), face.format);
                QCOMPARE(image.pixelColor(image.width() - 1 - scale.line,
                                          image.height() - 1 - scale.line),
                         QColor(191, 191, 191));
            }
            const QImage pressed(QStringLiteral(":/openDown%1.png").arg(scale.suffix));
            const int right = pressed.width() - 1, bottom = pressed.height() - 1;
            for (int line = 0; line < scale.line; ++line) {
                QCOMPARE(pressed.pixelColor(5, line), QColor(127, 127, 127));
                QCOMPARE(pressed.pixelColor(line, 5), QColor(127, 127, 127));
                QCOMPARE(pressed.pixelColor(5, bottom - line), QColor(223, 223, 223));
                QCOMPARE(pressed.pixelColor(right - line, 5), QColor(223, 223, 223));
            }
            QCOMPARE(pressed.pixelColor(5, scale.line), QColor(191, 191, 191));
            QCOMPARE(pressed.pixelColor(right - scale.line, 5), QColor(191, 191, 191));
        }
    }

    void titlesAreShownLiterally() {
        QtMainWindow window("");
        window.show();
        for (const char* title : {"a[*]b.htm", "[*][*].htm", "plain.htm"}) {
            window.setTitle(title);
            QCOMPARE(window.getTitle(), std::string(title));
            QCOMPARE(window.windowHandle()->title(), QString::fromUtf8(title));
        }
    }

    // The watch over modal boxes itself: a box that no test expects, or that its answer leaves
    // open, is reported at once, named with its text, and closed, so that the code that showed it
    // goes on.
    void unansweredBoxesEndAtOnceNamed() {
        QtMainWindow window("");
        const struct {
            bool expected;  // by a watcher whose answer leaves it open
            Message message;
            QString reported;
        } cases[] = {
            {false,
             {"Error while reading /srv/a.htm", "The file does not exist.", MessageStyle::critical,
              "IO Error"},
             "A modal box no test expects: QMessageBox \"IO Error\" saying \"Error while reading "
             "/srv/a.htm | The file does not exist.\""},
            {true,
             {"Operation on /srv/a.htm complete.", "", MessageStyle::information, "Quenvar"},
             "A modal box that its answer left open: QMessageBox \"Quenvar\" saying \"Operation "
             "on /srv/a.htm complete.\""},
        };
        for (const auto& c : cases) {
            std::optional<ModalWatcher<QMessageBox>> watcher;
            if (c.expected) watcher.emplace([](QMessageBox&) {});
            QStringList reported;
            boxes_->reportTo([&](const QString& why) { reported.append(why); });
            window.showMessage(c.message);
            boxes_->restart();
            QCOMPARE(reported, QStringList{c.reported});
            if (watcher) QCOMPARE(watcher->shown(), 1);
        }
    }

    void busyCursorIsSetOnceAndRestored() {
        QtMainWindow window("");
        window.setBusyCursor(false);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        window.setBusyCursor(true);
        window.setBusyCursor(true);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        window.setBusyCursor(false);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

  private:
    std::optional<ExpectedBoxes> boxes_;
};

}  // namespace quenvar

QTEST_MAIN(quenvar::QtMainWindowTest)
#include "qtMainWindowTest.moc"
