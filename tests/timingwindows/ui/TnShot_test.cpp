// TEMPORARY: screenshot helper, not committed.
#include "../../document/ui/ShellFixture.h"
#include "spotting/ui/SnWindow.h"
#include "timingwindows/ui/TnWindow.h"
#include <QAction>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>
using namespace tavrine;
using namespace tavrine::testing;
TEST_F(ShellTest, ShotTn) {
    // Without a non-empty TN_SHOT the test skips here, so an ordinary run never waits out the six
    // seconds below.
    if (qgetenv("TN_SHOT").isEmpty())
        GTEST_SKIP();
    resetProgramWide();
    sOTO.tcType = rate::Fps24;
    sOTO.prdctnInfo = "Picture";
    std::vector<CueRow> rows;
    const int64_t ins[] = {1000, 3000, 5000};
    // At 24 fps each cue lasts 25 s with its hit 2 s in: for k = 1, in 3000, hit 3048, out 3600.
    for (int k = 0; k < 3; ++k) {
        sNA.buildCueArray(ins[k], ins[k] + 600, "1M0" + std::to_string(k + 1),
                          "Cue title " + std::to_string(k + 1), "in", "out", "", "BI", ins[k] + 48,
                          "door slam", true, "cU", 3);
        rows.push_back(sNA.cueArray);
    }
    sNA.sortSpNtArray(rows);
    sOTO.hasTimingNotes = true;
    tNA.makeAllDefaultTn();
    // Indexes the second event of the middle cue, so it has to follow makeAllDefaultTn.
    tNA.qsEvntsArraysArray[1][1][tn::Hit] = "1";
    tNA.addTnVersion(1);
    sOTO.buildFileArray(sNA.spNtArray);
    writeBytes(path("three.tavrine"), *aTSL.encode().bytes);
    // Clears the stores the cues were built in, so what the window shows comes from the saved
    // file.
    resetProgramWide();
    Document* d = open(path("three.tavrine"));
    d->snViewCntrlrDoc()->controller().slctTbleRows(5);
    d->snViewCntrlrDoc()->findChild<QAction*>("showTimingNotesItem")->trigger();
    TnWindow* tn = d->tnWindow();
    tn->move(0, 0);
    // An unset or non-numeric TN_ROW makes atoi return 0, which selects the first row.
    tn->table()->selectionModel()->select(
        tn->table()->model()->index(std::atoi(qgetenv("TN_ROW").constData()), 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Fires only once the loop below runs; popup returns at once, leaving the menu open until the
    // loop quits.
    if (!qgetenv("TN_MENU").isEmpty())
        QTimer::singleShot(500, [tn] { tn->contextMenu()->popup(tn->mapToGlobal(QPoint(300, 200))); });
    QEventLoop loop;
    QTimer::singleShot(6000, &loop, &QEventLoop::quit);
    loop.exec();
}
