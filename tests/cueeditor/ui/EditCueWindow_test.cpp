// The Edit Cue window: opened only for exactly one selected cue, following the selection, and its
// controls driving the editing session (alerts answered by script).

#include "../../document/ui/ShellFixture.h"

#include "cueeditor/ui/EditCueWindow.h"
#include "state/AtfCalcs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class EditCueWindowTest : public ShellTest {
protected:
    Document* openThreeCues() {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        std::vector<CueRow> rows;
        for (int i = 0; i < 3; ++i) {
            sNA.buildCueArray(1000 + 1000 * i, 1500 + 1000 * i, "1M0" + std::to_string(i + 1),
                              "Cue " + std::to_string(i + 1), "in", "out", "", "BI", 0, "", false, "cU", 0);
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("three.tavrine"), *aTSL.encode().bytes);
        resetProgramWide();
        return open(path("three.tavrine"));
    }

    // A click on the first display line of cue `cue`.
    static void clickCue(SnWindow* window, int cue) {
        QTableView* table = window->table();
        const int y = table->rowViewportPosition(cue * static_cast<int>(snGrid::LinesPerCue)) + 2;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(10, y));
    }
};

} // namespace

TEST_F(EditCueWindowTest, OpensOnlyForExactlyOneSelectedCueAndFollowsTheSelection) {
    Document* document = openThreeCues();
    SnWindow* window = document->snViewCntrlrDoc();
    window->show();
    QTest::qWait(20);
    EXPECT_EQ(window->showEditView(), nullptr); // nothing selected
    clickCue(window, 1);
    EditCueWindow* editor = window->showEditView();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->row(), 1);
    EXPECT_EQ(editor->cueIdField()->text(), "1M02");
    EXPECT_FALSE(sOTO.slctnExsts); // opening clears the list's selection
    clickCue(window, 2);
    EXPECT_EQ(editor->row(), 2);
    EXPECT_EQ(editor->cueIdField()->text(), "1M03");
    EXPECT_EQ(editor->scopeButtons()->checkedId(), 0);
    editor->close();
}

TEST_F(EditCueWindowTest, AnInvalidEntryAndABadTimingDriveTheirOutcomes) {
    Document* document = openThreeCues();
    SnWindow* window = document->snViewCntrlrDoc();
    window->show();
    clickCue(window, 0);
    EditCueWindow* editor = window->showEditView();
    ASSERT_NE(editor, nullptr);
    QLineEdit* out = editor->timecodeField(TcField::Out);
    const QString stored = out->text();

    alerts.answer(0);
    out->setText("00:00:00:99");
    emit out->editingFinished();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Invalid Timecode Address");
    EXPECT_EQ(out->text(), stored);
    EXPECT_FALSE(editor->enterButton()->isEnabled());

    out->setText(QString::fromStdString(atfCl.backToSmpte(900))); // before Mx In
    emit out->editingFinished();
    EXPECT_TRUE(editor->enterButton()->isEnabled());
    alerts.answer(0);
    QTest::mouseClick(editor->enterButton(), Qt::LeftButton);
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].messageText, "Your timing doesn't work.");
    EXPECT_EQ(out->text(), stored);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(document->undoManager().canUndo());

    out->setText(QString::fromStdString(atfCl.backToSmpte(1600)));
    emit out->editingFinished();
    QTest::mouseClick(editor->enterButton(), Qt::LeftButton);
    EXPECT_EQ(cueRowMxIn(sNA.spNtArray[0]), 1000);
    EXPECT_EQ(*text::parseInt(sNA.spNtArray[0][cue::MxOutFrames]), 1600);
    EXPECT_TRUE(document->undoManager().canUndo());
}
