// Tavrine: starts the Qt application. Numbers in rows are always written with the "C" locale's
// decimal point, so LC_NUMERIC is reset after Qt has applied the user's locale.

#include "platform/ui/QtAlertPresenter.h"
#include "platform/ui/QtMainQueue.h"
#include "platform/ui/TerminationSignals.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Tavrine");
    QApplication::setOrganizationName("Tavrine");

    tavrine::QtMainQueue mainQueue;
    tavrine::MainQueue::setMain(&mainQueue);
    tavrine::QtAlertPresenter alerts;
    tavrine::AlertPresenter::setCurrent(&alerts);

    tavrine::TerminationSignals termination([] { QApplication::quit(); });

    QMainWindow window;
    window.setWindowTitle("Untitled");
    auto* fileMenu = window.menuBar()->addMenu("File");
    auto* quit = fileMenu->addAction("Quit Tavrine");
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, &app, &QApplication::quit);
    window.resize(900, 600);
    window.show();

    int rc = app.exec();
    tavrine::MainQueue::setMain(nullptr);
    tavrine::AlertPresenter::setCurrent(nullptr);
    return rc;
}
