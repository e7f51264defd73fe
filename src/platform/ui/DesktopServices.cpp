#include "platform/ui/DesktopServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tavrine::desktop {

namespace {

// Runs a helper program and waits briefly; true when it ran and succeeded.
bool runHelper(const QString& program, const QStringList& arguments) {
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return false;
    QProcess process;
    process.start(executable, arguments);
    if (!process.waitForFinished(5000)) {
        // A helper that keeps running (a mail client started in the foreground) has done its job.
        return process.state() == QProcess::Running;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

bool revealInFileManager(const QString& path) {
    const QFileInfo info(path);
    const QString fileUrl = QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    if (runHelper("dbus-send",
                  {"--session", "--print-reply", "--dest=org.freedesktop.FileManager1", "--type=method_call",
                   "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                   "array:string:" + fileUrl, "string:"}))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

bool composeMailWithAttachment(const QString& path, const QString& subject) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (runHelper("xdg-email", {"--subject", subject, "--attach", absolute}))
        return true;
    QUrl mailto("mailto:");
    mailto.setQuery("subject=" + QUrl::toPercentEncoding(subject) +
                    "&attach=" + QUrl::toPercentEncoding(absolute));
    return QDesktopServices::openUrl(mailto);
}

bool openWithDefaultApplication(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace tavrine::desktop
