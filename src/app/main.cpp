// Tavrine: starts the Qt application. Numbers in rows are always written with the "C" locale's
// decimal point, so LC_NUMERIC is reset after Qt has applied the user's locale.

#include "app/AppDelegate.h"
#include "app/DocumentPrefetch.h"
#include "exports/ui/QtExportDialogs.h"
#include "platform/ui/AfterFirstPaint.h"
#include "platform/ui/ApplicationStyle.h"
#include "platform/ui/FontConfigWarmUp.h"
#include "platform/ui/LocalFileNames.h"
#include "platform/ui/QtAlertPresenter.h"
#include "platform/ui/QtLog.h"
#include "platform/ui/QtMainQueue.h"
#include "platform/ui/TerminationSignals.h"

#include <QApplication>
#include <QIcon>
#include <clocale>
#include <memory>

int main(int argc, char** argv) {
    tavrine::routeQtMessagesToLog();
    // The document named on the command line is read while Qt starts; only the launch takes it.
    auto prefetch = std::make_unique<tavrine::DocumentPrefetch>(argc, argv);
    // fontconfig's configuration is read while Qt starts too: the first window's text fields need it.
    tavrine::FontConfigWarmUp fonts;
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Tavrine");
    QApplication::setOrganizationName("Tavrine");
    QApplication::setDesktopFileName("tavrine");
    // The main window's close button asks the quit questions; windows come and go as documents do.
    QApplication::setQuitOnLastWindowClosed(false);
    tavrine::installApplicationStyle();
    fonts.wait();

    // Decoding the 512-pixel icon and handing it to every window takes longer than drawing the first
    // window: it follows that window's first paint.
    tavrine::afterFirstPaint(&app, [] {
        const QString iconPath =
            tavrine::AppDelegate::resourcePath(QString(tavrine::AppDelegate::iconName) + ".png");
        QApplication::setWindowIcon(iconPath.isEmpty() ? QIcon::fromTheme("tavrine") : QIcon(iconPath));
    });

    tavrine::QtMainQueue mainQueue;
    tavrine::MainQueue::setMain(&mainQueue);
    tavrine::QtAlertPresenter alerts;
    tavrine::AlertPresenter::setCurrent(&alerts);
    tavrine::QtExportDialogs exportDialogs;
    tavrine::ExportDialogs::setCurrent(&exportDialogs);

    int rc = 0;
    {
        tavrine::AppDelegate delegate;
        QObject::connect(&delegate, &tavrine::AppDelegate::terminateRequested, &app, &QApplication::quit,
                         Qt::QueuedConnection);
        // A session logging out or Ctrl+C in a terminal: open dialogs close as cancelled, no questions,
        // but the edits are kept; the process ends even when the request comes during an alert.
        tavrine::TerminationSignals termination([&delegate] { delegate.requestTermination(); });

        delegate.applicationWillFinishLaunching();
        // QApplication has taken its own options out of argv; what is left names documents, by their bytes.
        QStringList files;
        for (int i = 1; i < argc; ++i)
            files << tavrine::fileNameFromBytes(argv[i]);
        delegate.applicationDidFinishLaunching(files);
        prefetch.reset();

        rc = app.exec();
        if (!delegate.isTerminating())
            delegate.applicationWillTerminate();
    }
    tavrine::MainQueue::setMain(nullptr);
    tavrine::ExportDialogs::setCurrent(nullptr);
    tavrine::AlertPresenter::setCurrent(nullptr);
    return rc;
}
