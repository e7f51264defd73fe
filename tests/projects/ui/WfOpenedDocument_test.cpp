// A saved document opened through the document controller: its secondary windows are made before the
// file is read, so what they show of the team, the tasks, the instruments and the sessions is what
// they load from the models when they are shown, and again when a re-read of the file refreshes them.

#include "app/ui/ShellFixture.h"

#include "exports/ui/SclWindow.h"
#include "instrumentation/InstrumentationArrays.h"
#include "instrumentation/ui/InstWindow.h"
#include "projects/WorkFlowArrays.h"
#include "projects/ui/WfWindow.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

using Texts = std::vector<std::string>;

class WfOpenedDocumentTest : public ShellTest {
protected:
    // Three cues; the team `members` (name, role); the cue-based tasks "Orchestrate" (its 1M2 cell
    // assigned to the first member and completed) and "Copy"; the global task "Book studio"; the
    // instruments Flute and Horns; the first overdub session shown and named "Brass", which adds its
    // global task.
    QString projectDocument(const QString& name,
                            const std::vector<std::pair<std::string, std::string>>& members) {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "Picture";
        buildCues(3, true);
        sOTO.buildFileArray(sNA.spNtArray);
        for (const auto& [member, role] : members) {
            wFA.makeMmbrArray(member, role);
            wFA.addMmbr();
        }
        wFA.addQsTask("Orchestrate");
        wFA.addQsTask("Copy");
        wFA.addGlblTask("Book studio");
        WfTaskRow& done = wFA.allQsTsksArray[1];
        done[wftask::Assignment] = "1" + std::string(members.size() - 1, '0');
        done[wftask::Completed] = wfflag::DoneYes;
        done[wftask::CompletedDate] = "03-10-2025 09:00";
        inA.addNewInst("Flute", "1");
        inA.addNewInst("Horns", "4");
        inA.ovrDbSsns = 1;
        EXPECT_TRUE(inA.nameSession(1, "Brass"));
        const QString file = path(name);
        writeBytes(file, *aTSL.encode().bytes);
        resetProgramWide();
        return file;
    }

    // Column `column` of every row the table view shows (not what its model could give: a view that
    // was never told of new rows shows none of them).
    static Texts shownColumn(QTableView* table, int column) {
        Texts out;
        for (int r = 0; r < table->verticalHeader()->count(); ++r)
            out.push_back(table->model()->data(table->model()->index(r, column)).toString().toStdString());
        return out;
    }

    static Texts shownHeaders(QTableView* table) {
        Texts out;
        for (int c = 0; c < table->horizontalHeader()->count(); ++c)
            out.push_back(
                table->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        return out;
    }
};

TEST_F(WfOpenedDocumentTest, TheWindowsShowTheSavedTeamTasksInstrumentsAndSessions) {
    Document* document =
        open(projectDocument("project.tavrine", {{"Ann", "Orchestrator"}, {"Bob", "Copyist"}}));
    ASSERT_NE(document, nullptr);
    ASSERT_FALSE(document->wfWindow()->isVisible());

    document->showWfWindow();
    WfWindow& wf = *document->wfWindow();
    ASSERT_TRUE(wf.isVisible());
    EXPECT_EQ(shownColumn(wf.table(WfTable::Team), 0), (Texts{"Ann", "Bob"}));
    EXPECT_EQ(shownColumn(wf.table(WfTable::Team), 1), (Texts{"Orchestrator", "Copyist"}));
    QTableView* tasks = wf.table(WfTable::Tasks);
    EXPECT_EQ(shownHeaders(tasks), (Texts{"1M1", "1M2", "1M3"}));
    EXPECT_EQ(shownColumn(tasks, 1), (Texts{"Orchestrate", "Copy"}));
    EXPECT_TRUE(tasks->model()->data(tasks->model()->index(0, 1), Qt::BackgroundRole).isValid())
        << "the completed cell is highlighted";
    EXPECT_FALSE(tasks->model()->data(tasks->model()->index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_EQ(shownColumn(wf.table(WfTable::Globals), 0), (Texts{"Book studio", "Brass"}));

    document->showInstWindow();
    InstWindow& inst = *document->instWindow();
    EXPECT_EQ(shownColumn(inst.instTable(), 0), (Texts{"Flute", "Horns"}));
    EXPECT_TRUE(inst.nameField(1)->isVisibleTo(&inst));
    EXPECT_EQ(inst.nameField(1)->text(), "Brass");
    EXPECT_EQ(shownHeaders(inst.ssnTable(1)).size(), 3u);
    EXPECT_EQ(shownColumn(inst.ssnTable(1), 0).size(), 2u);

    document->showSclWindow();
    QTableView* scl = document->sclWindow()->table();
    const Texts headers = shownHeaders(scl);
    ASSERT_GE(headers.size(), 2u);
    EXPECT_EQ(Texts(headers.end() - 2, headers.end()), (Texts{"Orchestrate", "Copy"}));
    EXPECT_EQ(shownColumn(scl, static_cast<int>(headers.size()) - 2)[1], "done (Ann)");
}

TEST_F(WfOpenedDocumentTest, PickedRowsStayWhenShownAgainAndAReReadRefreshesTheOpenWindow) {
    const QString later =
        projectDocument("later.tavrine", {{"Ann", "Orchestrator"}, {"Bob", "Copyist"}, {"Cy", "Engineer"}});
    const QString file = projectDocument("project.tavrine", {{"Ann", "Orchestrator"}, {"Bob", "Copyist"}});
    Document* document = open(file);
    ASSERT_NE(document, nullptr);
    document->showWfWindow();
    WfWindow& wf = *document->wfWindow();
    QTableView* team = wf.table(WfTable::Team);

    // A row picked stays picked when the window is asked for again while it is open.
    QTableView* globals = wf.table(WfTable::Globals);
    wf.clickCell(WfTable::Globals, 1, 0, Qt::AltModifier);
    ASSERT_EQ(wf.controller().slctdGlbTblRow(), 1);
    document->showWfWindow();
    EXPECT_TRUE(globals->selectionModel()->isRowSelected(1, {}));
    wf.clickCell(WfTable::Team, 1, 0, Qt::AltModifier);
    ASSERT_EQ(wf.controller().slctdTmTblRow, 1);
    document->showWfWindow();
    EXPECT_EQ(shownColumn(team, 0), (Texts{"Ann", "Bob"}));
    EXPECT_TRUE(team->selectionModel()->isRowSelected(1, {}));
    EXPECT_EQ(wf.memberButton()->text(), "Edit Team Member");

    // Another writer adds a member; the file is read again and the refresh follows 0.15 s later.
    writeBytes(file, readBytes(later));
    std::string reason;
    ASSERT_TRUE(document->readFromFile(file, &reason)) << reason;
    queue.advance(Document::kUpdateMeDelay);
    ASSERT_TRUE(wf.isVisible());
    EXPECT_EQ(shownColumn(team, 0), (Texts{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(shownColumn(team, 1), (Texts{"Orchestrator", "Copyist", "Engineer"}));
    EXPECT_FALSE(team->selectionModel()->hasSelection()) << "the refresh drops the picked rows";
    EXPECT_EQ(shownColumn(wf.table(WfTable::Tasks), 0), (Texts{"Orchestrate", "Copy"}));
}

} // namespace
