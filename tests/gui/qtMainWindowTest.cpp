#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/posixFileAccess.h"
#include "platform/qt/qtMainWindow.h"
#include "window/frmMain.h"

namespace quenvar {
namespace {

// What a message box showed, and what the main window looked like meanwhile.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    QString mainTitle;
    bool commandsEnabled = true;
    bool busyCursor = true;
};

// Waits for the next modal message box, records it, and answers it with `answer`.
void answerNextBox(SeenBox& seen, QWidget& mainWindow, std::function<void(QMessageBox&)> answer) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [&seen, &mainWindow, answer, timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        timer->stop();
        timer->deleteLater();
        seen = {box->windowTitle(),
                box->text(),
                box->icon(),
                box->standardButtons(),
                box->textFormat(),
                mainWindow.windowTitle(),
                mainWindow.findChild<QPushButton*>("btnUnicode")->isEnabled(),
                QGuiApplication::overrideCursor() != nullptr};
        answer(*box);
    });
    timer->start(10);
}

void click(QMessageBox& box, QMessageBox::StandardButton button) { box.button(button)->click(); }

struct Window {
    explicit Window(const std::string& commandLine) : qt(commandLine), logic(qt, files) {
        qt.connectTo(logic);
        logic.load();
        qt.show();
        QApplication::setActiveWindow(&qt);
    }
    QPushButton* button(const char* name) { return qt.findChild<QPushButton*>(name); }

    PosixFileAccess files;
    QtMainWindow qt;
    FrmMain logic;
};

std::string readFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class QtMainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void layoutFollowsTheTableInPixels() {
        Window window("");
        QCOMPARE(window.qt.windowTitle(), QStringLiteral("Quenvar"));
        QCOMPARE(window.qt.size(), QSize(230, 57));
        QCOMPARE(window.qt.minimumSize(), window.qt.maximumSize());
        QVERIFY(!(window.qt.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window.qt.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window.qt.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(window.qt.windowIcon().availableSizes().value(0), QSize(16, 16));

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
        QVERIFY(QTest::qWaitForWindowActive(&window.qt));

        SeenBox seen;
        answerNextBox(seen, window.qt, [](QMessageBox& box) { click(box, QMessageBox::Ok); });
        QTest::keyClick(&window.qt, Qt::Key_U, Qt::AltModifier);
        // An access key presses its button visibly before it clicks it.
        QTRY_COMPARE(seen.title, QStringLiteral("Quenvar"));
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
        QVERIFY(QTest::qWaitForWindowActive(&window.qt));
        answerNextBox(seen, window.qt, [](QMessageBox& box) { click(box, QMessageBox::Ok); });
        QTest::keyClick(&window.qt, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(readFile(path), std::string("caf\xE9\r\n\r\n"));
    }

    void failureOffersRetryAndCancelAsPlainText() {
        QTemporaryDir folder;
        const QString path = folder.filePath("<b>missing&amp;.htm");
        Window window(path.toStdString());
        QVERIFY(QTest::qWaitForWindowActive(&window.qt));

        SeenBox seen;
        answerNextBox(seen, window.qt,
                      [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        QTest::keyClick(&window.qt, Qt::Key_U, Qt::AltModifier);
        QTRY_COMPARE(seen.title, QStringLiteral("IO Error"));
        QCOMPARE(seen.text, "Error while reading " + path);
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
        SeenBox seen;
        answerNextBox(seen, window, [](QMessageBox& box) { click(box, QMessageBox::Retry); });
        QCOMPARE(window.showMessage("x", MessageStyle::critical, "IO Error"), MessageAnswer::retry);
        answerNextBox(seen, window, [](QMessageBox& box) { click(box, QMessageBox::Cancel); });
        QCOMPARE(window.showMessage("x", MessageStyle::critical, "IO Error"),
                 MessageAnswer::cancel);
        answerNextBox(seen, window,
                      [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
        QCOMPARE(window.showMessage("x", MessageStyle::information, "Quenvar"), MessageAnswer::ok);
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
};

}  // namespace quenvar

QTEST_MAIN(quenvar::QtMainWindowTest)
#include "qtMainWindowTest.moc"
