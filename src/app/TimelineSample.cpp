// The timeline over its fixed sample cue, without a document: for looking at the rows and trying their
// drags. Beat and tempo drags are logged to the standard error. With "--grab FILE" the window is drawn once
// into FILE (PNG) and the program ends.

#include <QApplication>
#include <QScrollArea>
#include <QTimer>
#include <clocale>

#include "platform/Log.h"
#include "platform/ui/QtLog.h"
#include "timeline/TimelineSample.h"
#include "timeline/ui/TimelineCanvas.h"

using namespace tavrine::timeline;

int main(int argc, char** argv) {
    tavrine::routeQtMessagesToLog();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TimelineDataSource source;
    SampleCallbacks callbacks;
    TimelineInteraction root(source, &callbacks, sampleCueData());
    source.onChange = [&root] { root.dataChanged(); };
    source.updateData(sampleCueData());
    root.appear(1200);

    QScrollArea area;
    area.setWindowTitle("Timeline sample");
    area.setWidgetResizable(true);
    auto* canvas = new TimelineCanvas(root);
    canvas->setScrollArea(&area);
    area.setWidget(canvas);
    area.resize(1200, 800);
    area.show();

    const QStringList args = app.arguments();
    const qsizetype grab = args.indexOf("--grab");
    if (grab >= 0 && grab + 1 < args.size()) {
        const QString file = args[grab + 1];
        QTimer::singleShot(0, &area, [&area, file] {
            if (!area.grab().save(file, "PNG"))
                tavrine::logLine(tavrine::logcat::timeline, "could not write " + file.toStdString());
            QApplication::quit();
        });
    }
    return app.exec();
}
