#include "platform/qt/qtMainWindow.h"

#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QWindow>

#include "platform/faceScales.h"
#include "platform/qt/qtAccessibility.h"
#include "platform/qt/qtDraggedItems.h"
#include "platform/qt/qtPicture.h"
#include "platform/qt/qtText.h"
#include "window/frmMain.h"
#include "window/layout.h"
#include "window/windowTexts.h"

namespace quenvar {
namespace {

QRect pixels(layout::Box box) {
    constexpr int perPixel = layout::twipsPerPixel;
    return {box.left / perPixel, box.top / perPixel, box.width / perPixel, box.height / perPixel};
}

TwipSize twips(QSize size) {
    return {static_cast<long>(size.width()) * layout::twipsPerPixel,
            static_cast<long>(size.height()) * layout::twipsPerPixel};
}

// Qt reads "[*]" in a caption as a placeholder for a modified mark; "[*][*]" shows it literally.
const QString captionPlaceholder = QStringLiteral("[*]");
const QString escapedPlaceholder = QStringLiteral("[*][*]");

QPushButton* createButton(QWidget* parent, const char* name, std::string_view caption,
                          layout::Box box) {
    auto* button = new QPushButton(toQString(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(pixels(box));
    button->setEnabled(false);
    return button;
}

// A hidden holder of one picture face; the face drawn for the screen comes later.
QLabel* createHolder(QWidget* parent, const char* name, layout::Box box) {
    auto* holder = new QLabel(parent);
    holder->setObjectName(QString::fromLatin1(name));
    holder->setGeometry(pixels(box));
    holder->hide();
    return holder;
}

// The face stored as `name` (":/openUp") drawn at one of the scales, marked as such, so that it
// is shown pixel for pixel on a screen of that scale and never smoothed.
QPixmap faceAt(const char* name, std::size_t scale) {
    const FaceScale& drawn = faceScales[scale];
    QPixmap face(QString::fromLatin1(name) + toQString(drawn.suffix) + QStringLiteral(".png"));
    face.setDevicePixelRatio(drawn.ratio);
    return face;
}

// The window icon at every size drawn, for the desktop to take the one it needs.
QIcon iconAtEverySize() {
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/"), {QStringLiteral("icon*.png")}, QDir::Files);
    while (sizes.hasNext()) icon.addFile(sizes.next());
    return icon;
}

// The platform's standard keys for a command, or `fallback` where it has none: Qt knows no
// standard key to quit on some platforms.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey command, QKeyCombination fallback) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    if (keys.isEmpty()) keys.append(QKeySequence(fallback));
    return keys;
}

QtPicture* createPicture(QWidget* parent, const char* name, layout::Box box,
                         windowTexts::PictureText text, const QList<QKeySequence>& keys) {
    auto* picture = new QtPicture(parent, keys);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setGeometry(pixels(box));
    picture->setAccessibleName(toQString(text.name));
    picture->setAccessibleDescription(toQString(text.description));
    picture->setToolTip(QStringLiteral("%1 (%2)").arg(
        toQString(text.name), keys.constFirst().toString(QKeySequence::NativeText)));
    return picture;
}

constexpr std::array<Picture, 2> allPictures = {Picture::open, Picture::quit};

// Where each picture's released and pressed faces are stored, by picture.
constexpr std::array<std::array<const char*, 2>, 2> faceNames = {{
    {":/openUp", ":/openDown"},
    {":/quitUp", ":/quitDown"},
}};

}  // namespace

QtMainWindow::QtMainWindow(std::string commandLine)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      commandLine_(std::move(commandLine)),
      faceScale_(faceScales.size()) {
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(toQString(windowTexts::programTitle));
    setWindowIcon(iconAtEverySize());
    setFixedSize(layout::clientWidth / layout::twipsPerPixel,
                 layout::clientHeight / layout::twipsPerPixel);

    setAcceptDrops(true);  // a page dropped anywhere on the window may become the current file

    button(Picture::open) = {
        createPicture(this, "imgOpen", layout::imgOpen, windowTexts::imgOpenText,
                      standardKeys(QKeySequence::Open, Qt::CTRL | Qt::Key_O)),
        createHolder(this, "imgOpenUp", layout::imgOpenUp),
        createHolder(this, "imgOpenDown", layout::imgOpenDown),
    };
    button(Picture::quit) = {
        createPicture(this, "imgQuit", layout::imgQuit, windowTexts::imgQuitText,
                      standardKeys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q)),
        createHolder(this, "imgQuitUp", layout::imgQuitUp),
        createHolder(this, "imgQuitDown", layout::imgQuitDown),
    };
    takeFacesForScreen();
    // Created in tab order.
    btnUnicode_ =
        createButton(this, "btnUnicode", windowTexts::btnUnicodeCaption, layout::btnUnicode);
    btnAccent_ = createButton(this, "btnAccent", windowTexts::btnAccentCaption, layout::btnAccent);

    auto* label1 = new QLabel(toQString(windowTexts::label1Text), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(pixels(layout::label1));
    QPalette palette = label1->palette();
    const layout::Colour colour = layout::label1Colour;
    palette.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
    label1->setPalette(palette);
}

QtMainWindow::PictureButton& QtMainWindow::button(Picture picture) {
    return pictures_[static_cast<std::size_t>(picture)];
}

const QtMainWindow::PictureButton& QtMainWindow::button(Picture picture) const {
    return pictures_[static_cast<std::size_t>(picture)];
}

void QtMainWindow::takeFacesForScreen() {
    const std::size_t scale = faceScaleFor(devicePixelRatio());
    if (scale == faceScale_) return;
    faceScale_ = scale;
    for (const Picture picture : allPictures) {
        PictureButton& faces = button(picture);
        const auto& names = faceNames[static_cast<std::size_t>(picture)];
        faces.released->setPixmap(faceAt(names[0], scale));
        faces.pressed->setPixmap(faceAt(names[1], scale));
        showFace(picture, faces.shown);
    }
}

void QtMainWindow::connectTo(FrmMain& logic) {
    logic_ = &logic;
    connect(btnUnicode_, &QPushButton::clicked, this, [&logic] { logic.btnUnicodeClick(); });
    connect(btnAccent_, &QPushButton::clicked, this, [&logic] { logic.btnAccentClick(); });
    for (const Picture picture : allPictures) {
        QtPicture* visible = button(picture).visible;
        connect(visible, &QtPicture::pressed, this,
                [&logic, picture] { logic.pictureMouseDown(picture); });
        connect(visible, &QtPicture::released, this,
                [&logic, picture] { logic.pictureMouseUp(picture); });
        connect(visible, &QtPicture::moved, this,
                [&logic, picture](MouseButtons held, QPointF position) {
                    logic.pictureMouseMove(picture, held, position.x() * layout::twipsPerPixel,
                                           position.y() * layout::twipsPerPixel);
                });
        connect(visible, &QtPicture::clicked, this,
                [&logic, picture] { logic.pictureClick(picture); });
    }
}

std::string QtMainWindow::getTitle() const {
    return windowTitle().replace(escapedPlaceholder, captionPlaceholder).toStdString();
}

void QtMainWindow::setTitle(std::string_view title) {
    setWindowTitle(toQString(title).replace(captionPlaceholder, escapedPlaceholder));
}

void QtMainWindow::setCommandsEnabled(bool enabled) {
    btnUnicode_->setEnabled(enabled);
    btnAccent_->setEnabled(enabled);
}

void QtMainWindow::setBusyCursor(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

MessageAnswer QtMainWindow::showMessage(const Message& message) {
    const bool critical = message.style == MessageStyle::critical;
    QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Information,
                    toQString(message.title), toQString(message.text),
                    critical ? QMessageBox::Retry | QMessageBox::Cancel : QMessageBox::Ok, this);
    // A path is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // The reason may hold a path too: Qt reads informative text as markup when it looks like it.
    if (!message.reason.empty()) {
        box.setInformativeText(Qt::convertFromPlainText(toQString(message.reason)));
    }
    switch (box.exec()) {
        case QMessageBox::Retry:
            return MessageAnswer::retry;
        case QMessageBox::Ok:
            return MessageAnswer::ok;
        default:
            return MessageAnswer::cancel;
    }
}

std::string QtMainWindow::commandLineText() const { return commandLine_; }

TwipSize QtMainWindow::screenSize() const { return twips(screen()->geometry().size()); }

TwipSize QtMainWindow::windowSize() const { return twips(frameGeometry().size()); }

void QtMainWindow::moveWindow(double left, double top) {
    move(qRound(left / layout::twipsPerPixel), qRound(top / layout::twipsPerPixel));
}

std::optional<std::string> QtMainWindow::chooseFileToOpen(std::string_view initialFileName) {
    // Paths are bytes: they go through the file name encoding both ways, so none is altered.
    const QByteArray initial(initialFileName.data(),
                             static_cast<qsizetype>(initialFileName.size()));
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString(), QFile::decodeName(initial));
    if (chosen.isEmpty()) return std::nullopt;
    return QFile::encodeName(chosen).toStdString();
}

void QtMainWindow::showFace(Picture picture, Face face) {
    PictureButton& faces = button(picture);
    faces.shown = face;
    faces.visible->setPixmap((face == Face::pressed ? faces.pressed : faces.released)->pixmap());
}

TwipSize QtMainWindow::pictureSize(Picture picture) const {
    return twips(button(picture).visible->size());
}

void QtMainWindow::closeMainWindow() { close(); }

void QtMainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only now is the screen known; a window moved to a screen of another scale takes the faces
    // drawn for that one.
    if (!screenWatched_) {
        screenWatched_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &QtMainWindow::takeFacesForScreen);
    }
    takeFacesForScreen();
}

void QtMainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The window manager's frame is known only once the window has been framed; centre again
    // then, so that the frame the user sees is what stands in the middle.
    if (logic_ != nullptr && !centredOnFrame_ && frameGeometry().size() != size()) {
        centredOnFrame_ = true;
        logic_->centre();
    }
}

void QtMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    acceptDrop(event, draggedItems(*event->mimeData()));
}

// Every move over the window is answered as well: a move left unanswered refuses the drop.
void QtMainWindow::dragMoveEvent(QDragMoveEvent* event) {
    acceptDrop(event, draggedItems(*event->mimeData()));
}

void QtMainWindow::dropEvent(QDropEvent* event) {
    const std::vector<DraggedItem> items = draggedItems(*event->mimeData());
    if (acceptDrop(event, items)) logic_->drop(items);
}

bool QtMainWindow::acceptDrop(QDropEvent* event, const std::vector<DraggedItem>& items) {
    const std::optional<Qt::DropAction> action = keepingAction(event->possibleActions());
    if (logic_ == nullptr || !action || !logic_->acceptsDrop(items)) {
        event->ignore();
        return false;
    }
    event->setDropAction(*action);
    event->accept();
    return true;
}

}  // namespace quenvar
