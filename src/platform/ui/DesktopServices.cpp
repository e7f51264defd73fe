#include "platform/ui/DesktopServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tavrine::desktop {

namespace {

using Finished = std::function<void(bool succeeded)>;

// Starts `program` without waiting for it; `finished` runs once it has ended (true: it succeeded), or
// at once when it cannot be found. A helper still running when the program quits is left running:
// its process object is never destroyed, so the viewer or mail window the user is looking at stays.
void startHelper(const QString& program, const QStringList& arguments, Finished finished) {
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty()) {
        finished(false);
        return;
    }
    auto* process = new QProcess;
    // Nobody reads the helper's output; a full pipe must not stall it.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, finished](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         finished(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, finished](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return; // a crash or a read error ends in `finished` as well
                         process->deleteLater();
                         finished(false);
                     });
    process->start(executable, arguments);
}

void openUrlWithHelper(const QUrl& url, Failed failed) {
    if (QStandardPaths::findExecutable("xdg-open").isEmpty()) {
        // No helper to watch: Qt's own opener, which can only say whether it started something.
        if (!QDesktopServices::openUrl(url) && failed)
            failed();
        return;
    }
    startHelper("xdg-open", {url.toString()}, [failed](bool ok) {
        if (!ok && failed)
            failed();
    });
}

} // namespace

void revealInFileManager(const QString& path, Failed failed) {
    const QFileInfo info(path);
    const QString fileUrl = QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
    startHelper("dbus-send",
                {"--session", "--print-reply", "--dest=org.freedesktop.FileManager1", "--type=method_call",
                 "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                 "array:string:" + fileUrl, "string:"},
                [folder, failed](bool ok) {
                    if (!ok)
                        openUrlWithHelper(folder, failed);
                });
}

void composeMailWithAttachment(const QString& path, const QString& subject, Failed failed) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QStandardPaths::findExecutable("xdg-email").isEmpty()) {
        QUrl mailto("mailto:");
        mailto.setQuery("subject=" + QUrl::toPercentEncoding(subject) +
                        "&attach=" + QUrl::toPercentEncoding(absolute));
        openUrlWithHelper(mailto, failed);
        return;
    }
    startHelper("xdg-email", {"--subject", subject, "--attach", absolute}, [failed](bool ok) {
        if (!ok && failed)
            failed();
    });
}

void openWithDefaultApplication(const QString& path, Failed failed) {
    openUrlWithHelper(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), std::move(failed));
}

} // namespace tavrine::desktop
