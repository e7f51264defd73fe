#include "platform/ui/QtLog.h"

#include "platform/Log.h"

#include <QString>
#include <QtGlobal>

namespace tavrine {

namespace {

void toLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Qt's unnamed category is "default"; its lines are Qt's all the same.
    const bool named = context.category && qstrcmp(context.category, "default") != 0;
    logLine(named ? std::string_view(context.category) : logcat::qt, message.toStdString());
}

} // namespace

void routeQtMessagesToLog() {
    qInstallMessageHandler(toLog);
}

} // namespace tavrine
