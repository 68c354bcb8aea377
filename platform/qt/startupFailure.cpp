#include "platform/qt/startupFailure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/qt/qtText.h"
#include "platform/qt/startupTexts.h"

namespace quenvar {
namespace {

// A message as Qt gave it, copied whole, to be passed on once the start is decided.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// Qt's threads may log while the window system starts.
std::mutex guard;
QtMessageHandler defaultHandler = nullptr;
bool holding = false;
std::vector<HeldMessage> held;
// Where the messages of the window system Qt is trying now begin: those before belong to the
// systems it gave up for the next one offered.
std::size_t firstOfThisTry = 0;
// What the systems tried so far came to.
bool someFoundNoDisplay = false;
QString lastPlatformMessage;

// The context's strings as Qt gave them: a missing one stays missing.
const char* original(const QByteArray& copy) { return copy.isNull() ? nullptr : copy.constData(); }

void passOn(const HeldMessage& message) {
    const QMessageLogContext context(original(message.file), message.line,
                                     original(message.function), original(message.category));
    defaultHandler(message.type, context, message.text);
}

// Notes what the message just held says about the window system being tried, in Qt's own words.
void learnFromLatest() {
    const QByteArray& category = held.back().category;
    const QString& message = held.back().text;
    // X11's plugin logs under its category, Wayland's without one.
    if ((category == "qt.qpa.xcb" &&
         message.contains(QStringLiteral("could not connect to display"))) ||
        message.contains(QStringLiteral("Failed to create wl_display"))) {
        someFoundNoDisplay = true;
    }
    // A system that is installed but did not start, or one that is not installed: Qt goes on to
    // the next one offered.
    if (category == "qt.qpa.plugin" &&
        (message.contains(QStringLiteral("even though it was found")) ||
         message.startsWith(QStringLiteral("Could not find the Qt platform plugin")))) {
        lastPlatformMessage = message.trimmed();
        firstOfThisTry = held.size();
    }
}

QString whyNoWindow(const QString& fatal) {
    // Anything but Qt's verdict on the whole list comes from the window system being tried, and
    // says best why that one failed, whatever the systems before it found.
    if (!fatal.startsWith(QStringLiteral("This application failed to start because no Qt"))) {
        return fatal.section(QLatin1Char('\n'), 0, 0);
    }
    if (someFoundNoDisplay) {
        return toQString(startupTexts::noDisplay);
    }
    if (!lastPlatformMessage.isEmpty()) {
        return toQString(startupTexts::noWindowSystemPlugin) + lastPlatformMessage;
    }
    return fatal.section(QLatin1Char('\n'), 0, 0);
}

void reportStartupFailure(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    const std::lock_guard lock(guard);
    HeldMessage copy{type, context.file, context.line, context.function, context.category, message};
    if (!holding) {
        passOn(copy);
        return;
    }
    if (type != QtFatalMsg) {
        held.push_back(std::move(copy));
        learnFromLatest();
        return;
    }
    // Everything Qt said on the way explains the failure: all of it is shown, then why.
    for (const HeldMessage& earlier : held) passOn(earlier);
    const QByteArray line =
        (toQString(startupTexts::cannotOpenWindowLine) + whyNoWindow(message)).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void installStartupFailureReport() {
    const std::lock_guard lock(guard);
    holding = true;
    defaultHandler = qInstallMessageHandler(reportStartupFailure);
}

void removeStartupFailureReport() {
    const std::lock_guard lock(guard);
    for (std::size_t i = firstOfThisTry; i < held.size(); ++i) passOn(held[i]);
    held.clear();
    holding = false;
    qInstallMessageHandler(defaultHandler);
}

}  // namespace quenvar
