#include "platform/qt/startupFailure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace quenvar {
namespace {

QtMessageHandler defaultHandler = nullptr;
// What Qt said about the window system before it gave up.
bool noDisplay = false;
QString lastPlatformMessage;

QString whyNoWindow(const QString& fatal) {
    if (noDisplay) {
        return QStringLiteral(
            "no display could be reached. Start it from a desktop session, or set DISPLAY.");
    }
    if (!lastPlatformMessage.isEmpty()) {
        return QStringLiteral("Qt's window system plugin could not be loaded: ") +
               lastPlatformMessage;
    }
    return fatal.section(QLatin1Char('\n'), 0, 0);
}

void reportStartupFailure(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type != QtFatalMsg) {
        if (QByteArray(context.category).startsWith("qt.qpa")) {
            noDisplay =
                noDisplay || message.contains(QStringLiteral("could not connect to display"));
            lastPlatformMessage = message.trimmed();
        }
        defaultHandler(type, context, message);
        return;
    }
    const QByteArray line =
        ("quenvar: cannot open a window: " + whyNoWindow(message)).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void installStartupFailureReport() {
    defaultHandler = qInstallMessageHandler(reportStartupFailure);
}

void removeStartupFailureReport() { qInstallMessageHandler(defaultHandler); }

}  // namespace quenvar
