// Documents whose texts are far longer than a window can show (one title of 20,000 or 2,000,000
// characters, 300 titles of 2,000, every text of the document 20,000 or 2,000,000 characters long),
// opened and painted as the user sees them on the offscreen platform: the spotting notes from the file to
// the first painted window, a repaint and a page of scrolling, then every other window that shows the
// texts, and the printouts as PDFs. "three short titles" is the yardstick the others are measured against.

#include "app/Document.h"
#include "app/MxDocumentController.h"
#include "exports/ui/MqlPrinting.h"
#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstWindow.h"
#include "platform/ProgramWide.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/SnPrinting.h"
#include "spotting/ui/SnWindow.h"
#include "support/LongTextDocuments.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingwindows/ui/TnWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

constexpr LongTextDocument ShortTitles{"three short titles", 3, 0, 0};
const LongTextDocument* const Documents[] = {&ShortTitles,    &OneLongTitle,  &OneHugeTitle,
                                             &ManyLongTitles, &EveryTextLong, &EveryTextHuge};

// The document's file, written once per run into a folder of the run's own.
QString fileFor(int which) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString("long-text-%1.tavrine").arg(which));
    if (!QFile::exists(path)) {
        QFile out(path);
        const std::string bytes = longTextDocumentBytes(*Documents[which]);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return path;
}

// A document opened as the application opens one (read, its windows made, the spotting notes shown)
// and painted.
struct OpenDocument {
    MxDocumentController controller;
    Document* document = nullptr;
    SnWindow* window = nullptr;

    explicit OpenDocument(int which) {
        document = controller.openDocument(fileFor(which), true, true);
        if (!document)
            return;
        window = document->snViewCntrlrDoc();
        QApplication::processEvents();
        QPixmap shot = window->grab();
        benchmark::DoNotOptimize(shot);
    }
    ~OpenDocument() {
        controller.closeThenContinue([] {}, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void nameAfterDocument(benchmark::State& state) {
    state.SetLabel(Documents[state.range(0)]->name);
}

// From the file to the painted spotting-notes window.
void BM_LongTextOpenToPaintedWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto open = std::make_unique<OpenDocument>(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(open->window);
        state.PauseTiming();
        open.reset();
        state.ResumeTiming();
    }
    nameAfterDocument(state);
}

// The spotting-notes window painted again with nothing changed, as an expose does.
void BM_LongTextRepaint(benchmark::State& state) {
    OpenDocument open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QPixmap shot = open.window->grab();
        benchmark::DoNotOptimize(shot);
    }
    nameAfterDocument(state);
}

// One page of scrolling through the cue table, painted, round to the top again at the end.
void BM_LongTextScrollOnePage(benchmark::State& state) {
    OpenDocument open(static_cast<int>(state.range(0)));
    QScrollBar* bar = open.window->table()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        QPixmap shot = open.window->table()->viewport()->grab();
        benchmark::DoNotOptimize(shot);
    }
    nameAfterDocument(state);
}

// Every other window that shows the titles: shown and painted for the first time, then closed.
using ShowWindow = std::function<QWidget*(Document&, SnWindow&)>;

QWidget* showTimingNotes(Document& document, SnWindow& window) {
    window.controller().slctTbleRows(0);
    window.controller().showTimingNotes();
    return document.tnWindow();
}

QWidget* showTimeline(Document& document, SnWindow& window) {
    showTimingNotes(document, window);
    if (tNA.tnDelegate)
        tNA.tnDelegate->showTnLayout();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* timeline = qobject_cast<timeline::TnLayoutWindow*>(top))
            return timeline;
    return document.tnWindow();
}

const std::pair<const char*, ShowWindow> OtherWindows[] = {
    {"Super Cue List",
     [](Document& d, SnWindow&) -> QWidget* {
         d.showSclWindow();
         return d.sclWindow();
     }},
    {"master cue list",
     [](Document& d, SnWindow&) -> QWidget* {
         d.showMqlWindow();
         return d.mqlWindow();
     }},
    {"project management",
     [](Document& d, SnWindow&) -> QWidget* {
         d.showWfWindow();
         return d.wfWindow();
     }},
    {"instrumentation",
     [](Document& d, SnWindow&) -> QWidget* {
         d.showInstWindow();
         return d.instWindow();
     }},
    {"timing notes", showTimingNotes},
    {"timeline", showTimeline},
};

void BM_LongTextOtherWindowFirstPaint(benchmark::State& state) {
    const auto& [name, show] = OtherWindows[state.range(1)];
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenDocument>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        QWidget* window = show(*open->document, *open->window);
        QApplication::processEvents();
        QPixmap shot = window->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        open.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(Documents[state.range(0)]->name) + ", " + name);
}

// The spotting notes and the master cue list printed to PDFs in memory.
void BM_LongTextPdf(benchmark::State& state) {
    OpenDocument open(static_cast<int>(state.range(0)));
    const bool masterCueList = state.range(1) == 1;
    MqlWindow* mql = nullptr;
    if (masterCueList) {
        open.document->showMqlWindow();
        mql = open.document->mqlWindow();
        QApplication::processEvents();
    }
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        state.counters["pages"] =
            masterCueList ? printMasterCueList(writer, mql->controller(), *mql->table())
                          : printSpottingNotes(writer, open.window->controller(), *open.window->table());
    }
    state.SetLabel(std::string(Documents[state.range(0)]->name) +
                   (masterCueList ? ", master cue list" : ", spotting notes"));
}

void eachDocument(benchmark::internal::Benchmark* b) {
    for (int64_t d = 0; d < static_cast<int64_t>(std::size(Documents)); ++d)
        b->Arg(d);
}

void eachDocumentAndWindow(benchmark::internal::Benchmark* b) {
    for (int64_t d = 0; d < static_cast<int64_t>(std::size(Documents)); ++d)
        for (int64_t w = 0; w < static_cast<int64_t>(std::size(OtherWindows)); ++w)
            b->Args({d, w});
}

void eachDocumentAndPrintout(benchmark::internal::Benchmark* b) {
    for (int64_t d = 0; d < static_cast<int64_t>(std::size(Documents)); ++d)
        for (int64_t printout : {0, 1})
            b->Args({d, printout});
}

BENCHMARK(BM_LongTextOpenToPaintedWindow)->Apply(eachDocument)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTextRepaint)->Apply(eachDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTextScrollOnePage)->Apply(eachDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTextOtherWindowFirstPaint)
    ->Apply(eachDocumentAndWindow)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTextPdf)->Apply(eachDocumentAndPrintout)->Unit(benchmark::kMillisecond);

} // namespace
