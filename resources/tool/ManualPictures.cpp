// Build-time tool: the pictures of the user manual and its shortcut table, made from the real windows.
//
//   ManualPictures <output folder>
//
// Writes "<name>.png" for every window the manual shows and "shortcuts.md". It runs offscreen with
// folders of its own for settings and data, so neither the user's window frames nor the user's calendar
// file are read or written, and every run draws the same windows.

#include "ManualTool.h"

#include "app/AppDelegate.h"
#include "app/Document.h"
#include "app/MxDocumentController.h"
#include "app/ShellServices.h"
#include "exports/ExportDialogs.h"
#include "platform/MainQueue.h"
#include "platform/ui/QtMainQueue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

namespace {

using namespace tavrine;

// No desktop helper starts and no panel opens: the pictures need neither.
class QuietShell : public ShellServices {
public:
    std::optional<QString> askSavePath(const QString&) override { return std::nullopt; }
    std::optional<QString> askOpenPath(const QString&) override { return std::nullopt; }
    void revealInFileManager(const QString&, Failed) override {}
    void composeMailWithAttachment(const QString&, const QString&, Failed) override {}
    void openWithDefaultApplication(const QString&, Failed) override {}
};

// The tool's settings, data, cache and runtime files live in a folder of its own for the run.
void useOwnFolders(const QTemporaryDir& home) {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.filePath(name).toLocal8Bit());
    // Qt's runtime folder too, which it would otherwise make in the temporary folder and leave there.
    const QString runtime = home.filePath("XDG_RUNTIME_DIR");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

// Windows are kept inside the screen's available area, and the offscreen platform's own screen (800 by
// 600 pixels, 400 by 300 at twice the size) would shrink every window to it: the tool draws on a screen
// of a common desktop's size instead, which holds every scene.
QByteArray offscreenDesktop(const QTemporaryDir& home) {
    const QString path = home.filePath("offscreen-screen.json");
    QFile config(path);
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 3840, "height": 2400,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return "offscreen:configfile=" + path.toLocal8Bit();
}

void writeText(const QString& path, const QString& text, manual::Pictures& pictures) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        pictures.fail("cannot write " + path);
}

int run(const QString& folder, const QTemporaryDir& home) {
    QtMainQueue mainQueue;
    MainQueue::setMain(&mainQueue);
    ScriptedAlertPresenter alerts;
    AlertPresenter::setCurrent(&alerts);
    ScriptedExportDialogs exportDialogs;
    ExportDialogs::setCurrent(&exportDialogs);
    QuietShell shell;
    ShellServices::setCurrent(&shell);

    manual::Pictures pictures(folder);
    const QString documentPath = home.filePath("The Long Crossing.tavrine");
    const QString moviePath = home.filePath("The Long Crossing Reels 1-2.mov");
    QFile movie(moviePath);
    if (!manual::writeFixtureDocument(documentPath) || !movie.open(QIODevice::WriteOnly) ||
        movie.write("movie") != 5) {
        pictures.fail("cannot write the fixture document");
    } else {
        movie.close();
        manual::installMoviePlayer();
        AppDelegate delegate;
        delegate.applicationWillFinishLaunching();
        Document* document = delegate.documentController()->openDocument(documentPath);
        if (!document) {
            pictures.fail("cannot open the fixture document");
        } else {
            manual::makeScenes(*document, alerts, pictures, moviePath);
            for (const manual::Scene& scene : manual::scenes())
                if (!pictures.written().contains(scene.name))
                    pictures.fail("no picture \"" + scene.name + "\" was drawn");
            writeText(QDir(folder).filePath("shortcuts.md"), manual::shortcutTable(*document), pictures);
            document->close();
        }
    }
    ShellServices::setCurrent(nullptr);
    ExportDialogs::setCurrent(nullptr);
    AlertPresenter::setCurrent(nullptr);
    MainQueue::setMain(nullptr);
    return pictures.failed() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // The build log gets the tool's own messages only. The windows' diagnostic lines say nothing here:
    // they go through the program's log, straight to the standard error, so it is turned off before
    // anything is made (the log reads its setting at its first line). Qt's messages come to the handler
    // below instead, which keeps the critical ones: the offscreen platform's notices about what it cannot
    // do (raise a window, size hints) say nothing here either.
    qputenv("TAVRINE_LOG", "off");
    std::freopen("/dev/null", "w", stdout);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "manual pictures: no temporary folder\n");
        return 1;
    }
    useOwnFolders(home);
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform.startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", offscreenDesktop(home));
    // Drawn at twice the size throughout, so that what windows cache as pixmaps is sharp too.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Tavrine");
    QApplication::setOrganizationName("Tavrine");
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: ManualPictures <output folder>\n");
        return 2;
    }
    if (!QDir().mkpath(args[1])) {
        std::fprintf(stderr, "manual pictures: cannot make %s\n", qPrintable(args[1]));
        return 1;
    }
    return run(args[1], home);
}
