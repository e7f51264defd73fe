// The task editor of project management from the keyboard: Return in a date or on a box commits what
// the editor shows, as Enter does; Return in the note starts a new line.

#include "app/ui/ShellFixture.h"

#include "projects/WorkFlowArrays.h"
#include "projects/ui/WfSheetDialogs.h"
#include "projects/ui/WfWindow.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

struct EditorCase {
    const char* name;
    std::function<QWidget*(WfWindow&)> control; // where the keys go
    bool dueOnFirst;                            // the Due box switched on before the keys
    std::vector<Qt::Key> keys;
    const char* stored; // the task's due flag and note afterwards
    const char* note;   // what the note field shows afterwards (a commit empties the editor)
};

void PrintTo(const EditorCase& c, std::ostream* os) {
    *os << c.name;
}

class WfEditorKeys : public ShellTest, public ::testing::WithParamInterface<EditorCase> {
protected:
    // Project management of a document of three cues with one cue task, whose first cell the editor shows.
    WfWindow* showEditor() {
        Document* document = open(makeDocument("keys.tavrine", 3));
        if (!document)
            return nullptr;
        document->showWfWindow();
        WfWindow* window = document->wfWindow();
        window->runTaskSheet = [window] {
            AddTaskDialog sheet(window);
            QTimer::singleShot(0, &sheet, [&sheet] {
                sheet.nameField()->setText("Orchestrate");
                sheet.commitButton()->click();
                if (sheet.isVisible())
                    sheet.reject();
            });
            sheet.exec();
        };
        window->taskButton()->click();
        if (wFA.allQsTsksArray.empty())
            return nullptr;
        window->clickCell(WfTable::Tasks, 0, 0, {});
        QApplication::setActiveWindow(window);
        return window;
    }
};

TEST_P(WfEditorKeys, ReturnCommitsFromEveryControlButTheNote) {
    const EditorCase& c = GetParam();
    WfWindow* window = showEditor();
    ASSERT_NE(window, nullptr);
    window->noteEdit()->setPlainText("strings");
    if (c.dueOnFirst)
        window->dueBox()->click();
    QWidget* control = c.control(*window);
    control->setFocus();
    for (Qt::Key key : c.keys)
        QTest::keyClick(QApplication::focusWidget(), key);
    const WfTaskRow& task = wFA.allQsTsksArray[0];
    EXPECT_EQ(task[wftask::Due] + "|" + task[wftask::Note], c.stored);
    EXPECT_EQ(window->noteEdit()->toPlainText().toStdString(), c.note);
}

const EditorCase kEditor[] = {
    {"ReturnInTheDueDate",
     [](WfWindow& w) -> QWidget* { return w.dueEdit(); },
     true,
     {Qt::Key_Up, Qt::Key_Return},
     "dYes|strings",
     ""},
    {"ReturnOnTheDueBox",
     [](WfWindow& w) -> QWidget* { return w.dueBox(); },
     false,
     {Qt::Key_Space, Qt::Key_Return},
     "dYes|strings",
     ""},
    {"ReturnInTheNoteStartsALine",
     [](WfWindow& w) -> QWidget* { return w.noteEdit(); },
     true,
     {Qt::Key_End, Qt::Key_Return},
     "dNo|",
     "strings\n"},
};

INSTANTIATE_TEST_SUITE_P(Projects, WfEditorKeys, ::testing::ValuesIn(kEditor),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
