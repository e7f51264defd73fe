// The scenes of the user manual: which window each picture shows, in which state, at which size. The
// work is entered through the windows' own controls in the order of the manual, so each picture shows
// what the work before it has made. Adjust a scene here when a window changes.

#include "ManualTool.h"

#include "app/Document.h"
#include "cueeditor/ui/EditCueWindow.h"
#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstSheetDialog.h"
#include "instrumentation/ui/InstWindow.h"
#include "movie/MovieFindAndOpen.h"
#include "movie/MoviePlayer.h"
#include "movie/ui/MvWindow.h"
#include "projects/ui/WfSheetDialogs.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/QInfoWindow.h"
#include "spotting/ui/SnWindow.h"
#include "state/SpottingNotesArrays.h"
#include "temposearch/ui/TempoSearchWindow.h"
#include "timeline/ui/TimelineCanvas.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingwindows/ui/TnInfoSheet.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace tavrine::manual {

namespace {

// Counted from zero in the fixture's order: 1M01, 1M02, 1M03. The same number goes to selectCue,
// to clickCell and into the timing notes' event arrays, so a cue put before 1M03 in the fixture
// would shift all three.
constexpr int kChaseCue = 2; // 1M03 "Harbour Chase", the cue the timing-notes pictures show

// Matches either the exact object name or the visible text without its ampersands, so callers can
// pass "showMvView" as well as "New Cue…". The first match among all descendants wins.
QAction* actionNamed(QWidget& window, const QString& name) {
    for (QAction* action : window.findChildren<QAction*>())
        if (action->objectName() == name || action->text().remove('&') == name)
            return action;
    return nullptr;
}

// False means the command was not found, which is already reported, so callers just return. True
// says only that it was triggered: callers that need a window still check for it where it may be
// missing.
bool trigger(QWidget& window, const QString& name, Pictures& pictures) {
    QAction* action = actionNamed(window, name);
    if (!action) {
        pictures.fail("no command \"" + name + "\"");
        return false;
    }
    // As from its menu: the menu is opened first, which enables its items for the state they meet.
    for (QObject* owner : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            emit menu->aboutToShow();
    // Qt ignores a trigger on an action that was explicitly disabled, so the menus' aboutToShow
    // has to come before this.
    action->trigger();
    settle();
    return true;
}

void type(QLineEdit* field, const QString& text, Pictures& pictures) {
    if (!field) {
        pictures.fail("no field for \"" + text + "\"");
        return;
    }
    field->setText(text);
    // QLineEdit::setText sends neither textEdited nor editingFinished. Both are sent by hand, in
    // the order typing would give, so that whatever listens to them runs as for a user's entry.
    emit field->textEdited(text);
    emit field->editingFinished();
}

// Runs a modal sheet as its window does, filling it in once it is on screen.
template <class Dialog> void runSheet(QWidget* parent, const std::function<void(Dialog&)>& fill) {
    Dialog dialog(parent);
    // exec() blocks until the sheet closes, so the filling is queued beforehand and runs as soon
    // as the sheet's own event loop turns. The captured references stay valid because exec()
    // returns before this function does.
    QTimer::singleShot(0, &dialog, [&] {
        fill(dialog);
        // A sheet that `fill` left open is closed here; otherwise exec() would not return and the
        // tool would hang.
        if (dialog.isVisible())
            dialog.reject();
    });
    dialog.exec();
}

void selectCue(SnWindow& sn, int cue) {
    if (sOTO.slctnExsts)
        sn.controller().slctTbleRows(0); // a click clears the selection first
    // The controller is given five rows per cue: the chase cue, number 2, becomes row 10.
    sn.controller().slctTbleRows(static_cast<size_t>(cue) * 5);
    settle();
}

// ---- the spotting notes ------------------------------------------------------------------------------

void spottingNotes(SnWindow& sn, Pictures& pictures) {
    sn.resize(1180, 820);
    selectCue(sn, kChaseCue);
    pictures.grab(sn, "spotting-notes");
}

// The form is filled in for the picture and closed without a commit button being pressed. The new
// cue's start, 01:07:30:00, lies after 1M04 ends at 01:06:45:12, so the entry is plausible beside
// the fixture's cues.
void cueInfo(SnWindow& sn, Pictures& pictures) {
    sn.controller().slctTbleRows(0); // no cue selected: New Cue is offered
    if (!trigger(sn, "New Cue\u2026", pictures))
        return;
    QInfoWindow* form = sn.cueInfoWindow();
    if (!form) {
        pictures.fail("the Cue Info window did not open");
        return;
    }
    type(form->field(QInfoField::CueId), "1M05", pictures);
    type(form->field(QInfoField::Title), "Night Watch", pictures);
    type(form->field(QInfoField::MxIn), "01:07:30:00", pictures);
    form->resize(560, 520);
    pictures.grab(*form, "cue-info");
    form->close();
    settle();
}

// Shows an edit in progress: the out point goes from the fixture's 01:05:05:00 to 01:05:06:12,
// which is 36 frames later at 24 fps. The window is then closed with no commit button pressed.
void editCue(SnWindow& sn, Pictures& pictures) {
    selectCue(sn, kChaseCue);
    EditCueWindow* editor = sn.showEditView();
    if (!editor) {
        pictures.fail("the Edit Cue window did not open");
        return;
    }
    settle();
    type(editor->timecodeField(TcField::Out), "01:05:06:12", pictures);
    pictures.grab(*editor, "edit-cue");
    editor->close();
    settle();
}

// ---- project management and instrumentation ---------------------------------------------------------

void projectManagement(Document& document, ScriptedAlertPresenter& alerts, Pictures& pictures) {
    document.showWfWindow();
    WfWindow* window = document.wfWindow();
    window->resize(1120, 760);
    window->runMemberSheet = [window] {
        runSheet<AddMmbrDialog>(window, [](AddMmbrDialog& sheet) {
            for (const auto& [name, role] : {std::pair{"Mara Ellison", "composer"},
                                             {"Tom Reyes", "music editor"},
                                             {"Ines Park", "orchestrator"}}) {
                // One sheet takes all three members, each committed before the next overwrites the
                // fields; runSheet closes it afterwards. The order counts, since the team table is
                // later addressed by row.
                sheet.nameField()->setText(name);
                sheet.roleField()->setText(role);
                sheet.commitButton()->click();
            }
        });
    };
    window->memberButton()->click();
    // The task sheet as a first-time user meets it: "Add Timing Notes" switches timing notes on.
    window->runTaskSheet = [window, &pictures, &alerts] {
        runSheet<AddTaskDialog>(window, [&](AddTaskDialog& sheet) {
            settle();
            // Drawn before the button is clicked, because the picture is to show the sheet
            // untouched. The grab delivers events from inside the sheet's own modal loop.
            pictures.grab(sheet, "task-sheet");
            // The answer must be in place before the click below, which brings up the question.
            alerts.answer(0); // "Add Timing Notes?": Add Timing Notes
            sheet.timingNotesButton()->click();
        });
    };
    window->taskButton()->click();
    // Each task gets a sheet of its own, so the hook is replaced before every click. These two
    // follow the timing-notes task, which makes Orchestrate number 1, the one clicked below.
    for (const char* task : {"Orchestrate", "Copy Parts"}) {
        window->runTaskSheet = [window, task] {
            runSheet<AddTaskDialog>(window, [task](AddTaskDialog& sheet) {
                sheet.nameField()->setText(task);
                sheet.commitButton()->click();
            });
        };
        window->taskButton()->click();
    }
    settle();
    // 1M03 is to be orchestrated by Ines, due before the session.
    window->clickCell(WfTable::Tasks, 1, kChaseCue, {});
    QAbstractItemModel* team = window->table(WfTable::Team)->model();
    // Row 2 is the third member entered above, Ines Park. Reordering the member list means
    // changing this index too.
    team->setData(team->index(2, 2), Qt::Checked, Qt::CheckStateRole);
    window->dueBox()->click();
    window->noteEdit()->setPlainText("Strings and horns only");
    window->enterButton()->click();
    window->clickCell(WfTable::Tasks, 1, kChaseCue, {});
    pictures.grab(*window, "project-management");
    window->hide();
}

void instrumentation(Document& document, Pictures& pictures) {
    document.showInstWindow();
    InstWindow* window = document.instWindow();
    window->resize(1120, 640);
    window->runInstSheet = [window] {
        InstSheetDialog sheet(window);
        QTimer::singleShot(0, &sheet, [&] {
            // The second value chooses the kind of entry: "0" ticks the sequencer-track box, "1"
            // leaves a single player with only a name, and anything else ticks the section box and
            // enters the number. So Violins becomes a section of 14, Piano a name alone and Click
            // a sequencer track.
            const std::pair<const char*, const char*> entries[] = {{"Violins", "14"}, {"Violas", "6"},
                                                                   {"Celli", "6"},    {"Horns", "4"},
                                                                   {"Piano", "1"},    {"Click", "0"}};
            for (const auto& [name, players] : entries) {
                sheet.nameField()->setText(name);
                // Setting the field's text from code does not send textEdited, so the controller
                // is told the name directly; the player count below is handled the same way.
                sheet.controller().setName(name);
                if (QString(players) == "0") {
                    sheet.seqTrackBox()->setChecked(true);
                } else if (QString(players) != "1") {
                    sheet.sectionBox()->setChecked(true);
                    sheet.playersField()->setText(players);
                    sheet.controller().setPlayers(players);
                }
                sheet.commitButton()->click();
            }
            if (sheet.isVisible())
                sheet.reject();
        });
        sheet.exec();
    };
    window->addButton()->click();
    // Who plays where in the main session: instruments by row, cues by column.
    const int plays[][6] = {{1, 1, 1, 0, 1, 1}, {1, 1, 1, 0, 1, 1}, {1, 0, 1, 0, 1, 1},
                            {1, 0, 1, 0, 0, 1}, {0, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 1}};
    // Rows follow the order in which the instruments were entered, columns the fixture's cues. Row
    // 4, for example, is Piano, ticked for 1M02 and 2M01. Only the ones are written; a zero leaves
    // its cell as it was.
    QAbstractItemModel* main = window->ssnTable(0)->model();
    for (int row = 0; row < main->rowCount() && row < 6; ++row)
        for (int column = 0; column < main->columnCount() && column < 6; ++column)
            if (plays[row][column])
                main->setData(main->index(row, column), Qt::Checked, Qt::CheckStateRole);
    window->nameField(0)->setText("Orchestra Day");
    emit window->nameField(0)->editingFinished();
    pictures.grab(*window, "instrumentation");
    window->hide();
}

// ---- timing notes, tempo search and the timeline ------------------------------------------------------

TnInfoSheet* openEventSheet(TnWindow& tn) {
    // addHit and addMeter clear the table's selection before calling this, so no event row is
    // selected when the button is clicked. The result is null when no sheet exists, which both
    // report as a failure.
    tn.addEditButton()->click();
    settle();
    return tn.findChild<TnInfoSheet*>();
}

// A hit at a timecode, entered through the event sheet.
void addHit(TnWindow& tn, const QString& timecode, const QString& description, Pictures& pictures,
            const QString& picture = {}) {
    tn.table()->clearSelection();
    TnInfoSheet* sheet = openEventSheet(tn);
    if (!sheet) {
        pictures.fail("the event sheet did not open");
        return;
    }
    type(sheet->field(tnctl::Timecode), timecode, pictures);
    sheet->descriptionField()->setPlainText(description);
    // A click toggles the box, so it is made only when the box is off; the event ends up as a hit
    // either way.
    if (!sheet->hitBox()->isChecked())
        sheet->hitBox()->click();
    // Only a call that names a picture draws the sheet, and it does so before Enter, while the
    // entries are still in the fields.
    if (!picture.isEmpty())
        pictures.grab(*sheet, picture);
    sheet->enterButton()->click();
    settle();
    sheet->close();
    settle();
}

void addMeter(TnWindow& tn, const QString& beat, const QString& meter, const QString& bars,
              Pictures& pictures) {
    tn.table()->clearSelection();
    TnInfoSheet* sheet = openEventSheet(tn);
    if (!sheet) {
        pictures.fail("the event sheet did not open");
        return;
    }
    type(sheet->field(tnctl::Beat), beat, pictures);
    type(sheet->field(tnctl::Meter), meter, pictures);
    type(sheet->field(tnctl::Bars), bars, pictures);
    sheet->enterButton()->click();
    settle();
    sheet->close();
    settle();
}

// Needs the hits entered beforehand. It searches around 130, draws the window with the first
// result chosen, and only then enters that result into the timing notes.
void tempoSearch(TnWindow& tn, Pictures& pictures) {
    tn.table()->clearSelection();
    settle();
    tn.tempoSearchButton()->click();
    settle();
    TempoSearchWindow* search = tn.tempoSearchWindow();
    if (!search) {
        pictures.fail("the Tempo Search window did not open");
        return;
    }
    search->resize(1400, 760);
    type(search->idealTempoField(), "130", pictures);
    search->searchButton()->click();
    settle();
    QTableView* best = search->table(TsTable::MostHits);
    // An empty result ends the scene here, before row 0 is selected and indexed.
    if (best->model()->rowCount() == 0) {
        pictures.fail("the tempo search found nothing");
        return;
    }
    best->selectRow(0);
    // selectRow changes the selection but sends no clicked signal, so it is sent by hand for
    // whatever listens to the click.
    emit best->clicked(best->model()->index(0, 0));
    settle();
    pictures.grab(*search, "tempo-search");
    search->enterButton()->click();
    settle();
}

// Finds an event by its exact description, because its position depends on what else has been
// entered. The first match counts. at() throws if the chase cue has no event array at all.
std::optional<int64_t> eventIndex(const std::string& description) {
    const auto& rows = tNA.qsEvntsArraysArray.at(kChaseCue);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i][tn::Description] == description)
            return static_cast<int64_t>(i);
    return std::nullopt;
}

void timingNotes(Document& document, SnWindow& sn, Pictures& pictures) {
    selectCue(sn, kChaseCue);
    if (!trigger(sn, "showTimingNotesItem", pictures))
        return;
    TnWindow& tn = *document.tnWindow();
    tn.resize(1060, 500);
    addHit(tn, "01:04:13:15", "Anna jumps the rail", pictures);
    addHit(tn, "01:04:17:06", "Gunshot", pictures);
    addHit(tn, "01:04:20:21", "Crate falls", pictures, "event-sheet");
    // The timeline scene looks this event up by its description, so the text must stay the same in
    // both places.
    addHit(tn, "01:04:40:00", "Horn blast", pictures);
    tempoSearch(tn, pictures);
    addMeter(tn, "17", "3/4", "2", pictures);
    tn.table()->selectRow(3);
    pictures.grab(tn, "timing-notes");
}

void timeline(Document& document, SnWindow& sn, Pictures& pictures) {
    TnWindow& tn = *document.tnWindow();
    tn.table()->clearSelection();
    // The timeline opens on the cue selected in the spotting notes.
    selectCue(sn, kChaseCue);
    if (!trigger(sn, "showTimingNotesAndTimelineItem", pictures))
        return;
    timeline::TnLayoutWindow* layout = tn.layoutWindow();
    // Looked up only now, after the tempo search and the meter entry, since both may have moved
    // the event in the list.
    const auto horn = eventIndex("Horn blast");
    if (!layout || !horn) {
        pictures.fail("the timeline did not open on the chase cue");
        return;
    }
    layout->resize(1180, 800);
    settle();
    // A ritardando: beats 59 to 66 dragged onto the horn blast with the smooth modifier.
    layout->host().onBeatDrag(59, 66, *horn, true, false, 0);
    settle();
    // Beat 62 lies inside the region from 59 to 66 that was just dragged, so this has to follow
    // the drag, with its events delivered.
    layout->host().root().tempoTap(62, false);
    settle();
    // The rows of the region and of the hit it aims at.
    if (auto* scroll = layout->findChild<QScrollArea*>())
        scroll->verticalScrollBar()->setValue(static_cast<int>(layout->canvas().rowTop(3)));
    pictures.grab(*layout, "timeline");
}

// ---- the movie and the lists ------------------------------------------------------------------------

// A generated test frame: colour bars above a band with the picture's name.
QPixmap testFrame(QSize size) {
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    const QColor bars[] = {Qt::lightGray, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
    const int barsHeight = size.height() * 2 / 3;
    // Integer division would leave gaps between bars, so each is one pixel wider than its share
    // and the next covers the overlap. At 640 pixels the bars start at 0, 91, 182 and so on and
    // are 92 wide; the last starts at 548 and ends exactly at 640.
    for (int i = 0; i < 7; ++i)
        painter.fillRect(QRect(size.width() * i / 7, 0, size.width() / 7 + 1, barsHeight),
                         bars[i].darker(115));
    painter.fillRect(QRect(0, barsHeight, size.width(), size.height() - barsHeight), QColor(20, 24, 32));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // A frame 360 pixels high gets 25-pixel text; below 140 the minimum of 10 takes over.
    font.setPixelSize(std::max(10, size.height() / 14));
    painter.setFont(font);
    painter.drawText(QRect(0, barsHeight, size.width(), size.height() - barsHeight), Qt::AlignCenter,
                     QString("The Long Crossing \u2014 test frame"));
    return pixmap;
}

// A player that shows the test frame instead of decoding a file.
class StillFramePlayer : public MoviePlayer {
public:
    explicit StillFramePlayer(QLabel* picture) : picture_(picture) {}
    void setEvents(MoviePlayerEvents* events) override { events_ = events; }
    // Ignores the file name and finishes at once: playerLoaded is sent before load returns.
    // loaded_ is set first, so a listener that asks for the time or duration from that call
    // already gets a value.
    void load(const std::string&) override {
        loaded_ = true;
        if (events_)
            events_->playerLoaded();
        show();
    }
    // The position is kept, but time() and duration() report nothing until the next load.
    void unload() override { loaded_ = false; }
    void play() override {}
    void pause() override {}
    bool isPaused() const override { return true; }
    // Negative times become 0. The new time is stored and drawn before seekDone is sent, again
    // from within the call.
    void seekExact(double seconds) override {
        time_ = std::max(0.0, seconds);
        show();
        if (events_)
            events_->seekDone();
    }
    // One step is 1/24 second, about 0.042. Stepping back from the start stays at 0, and each step
    // also redraws and sends seekDone.
    void step(int direction) override { seekExact(time_ + direction / kRate); }
    std::optional<double> time() const override { return loaded_ ? std::optional(time_) : std::nullopt; }
    std::optional<double> duration() const override {
        return loaded_ ? std::optional(kDuration) : std::nullopt;
    }
    double frameRate() const override { return loaded_ ? kRate : 0.0; }

private:
    static constexpr double kRate = 24.0;
    // 9000 seconds, well beyond the 3900 between the fixture's first cue start, 01:00:12:00, and
    // its last cue end, 02:05:12:00.
    static constexpr double kDuration = 2.5 * 3600;
    void show() {
        if (picture_)
            picture_->setPixmap(testFrame(picture_->size()));
    }
    // The label belongs to its parent widget and may be deleted before the player; the pointer
    // then turns null and show() does nothing.
    QPointer<QLabel> picture_;
    MoviePlayerEvents* events_ = nullptr;
    double time_ = 0;
    bool loaded_ = false;
};

void movie(Document& document, SnWindow& sn, const QString& movieFile, Pictures& pictures) {
    struct Chooser : MovieFileChooser {
        std::string file;
        std::optional<std::string> chooseMovie(const std::string&) override { return file; }
    } chooser;
    // The file is the five-byte placeholder that run() writes. Its content does not matter,
    // because StillFramePlayer never opens it.
    chooser.file = movieFile.toStdString();
    mFAO.chooser = &chooser;
    sn.controller().slctTbleRows(0);
    if (!trigger(sn, "showMvView", pictures))
        return;
    MvWindow* window = document.mvWindow();
    window->resize(900, 680);
    if (auto* start = window->findChild<QLineEdit*>("mvStartFld")) {
        start->setText("00:59:50:00");
        // setText does not send returnPressed, so the entry is confirmed by hand.
        emit start->returnPressed();
    }
    window->findChild<QPushButton*>("tcAdrsBtn")->click();
    settle();
    selectCue(sn, kChaseCue);
    pictures.grab(*window, "movie");
    mFAO.chooser = nullptr;
}

// The two lists do not depend on each other: if one command is missing, the other picture is still
// drawn.
void cueLists(Document& document, SnWindow& sn, Pictures& pictures) {
    sn.controller().slctTbleRows(0);
    if (trigger(sn, "showSprQListItem", pictures)) {
        document.sclWindow()->resize(1240, 460);
        pictures.grab(*document.sclWindow(), "super-cue-list");
    }
    if (trigger(sn, "showMqlSegItem", pictures)) {
        document.mqlWindow()->resize(760, 560);
        pictures.grab(*document.mqlWindow(), "master-cue-list");
    }
}

} // namespace

// Has to run before a movie window asks for its player; run() calls it before the application
// delegate exists. The player is handed over by unique_ptr, while the label is owned by the parent
// widget.
void installMoviePlayer() {
    MvWindow::setPlayerFactory([](QWidget* parent) {
        auto* picture = new QLabel(parent);
        // Frames are drawn at the label's size at that moment; if the layout resizes it later, the
        // last frame is stretched to fit.
        picture->setScaledContents(true);
        picture->resize(640, 360);
        return MoviePlayerParts{std::make_unique<StillFramePlayer>(picture), picture};
    });
}

// The order is part of the scenes: projectManagement switches timing notes on, timingNotes enters
// the events, and timeline needs the "Horn blast" among them. A scene that gives up early leaves
// its picture out of written(), which run() reports as well.
void makeScenes(Document& document, ScriptedAlertPresenter& alerts, Pictures& pictures,
                const QString& movieFile) {
    SnWindow& sn = *document.snViewCntrlrDoc();
    settle();
    spottingNotes(sn, pictures);
    cueInfo(sn, pictures);
    editCue(sn, pictures);
    instrumentation(document, pictures);
    projectManagement(document, alerts, pictures);
    timingNotes(document, sn, pictures);
    timeline(document, sn, pictures);
    movie(document, sn, movieFile, pictures);
    cueLists(document, sn, pictures);
    // The one alert the scenes expect is the question before timing notes are switched on.
    if (alerts.shown().size() != 1) {
        // Lists every alert that was met. If none came up, the count is wrong too: nothing is
        // printed here, and the run still fails below.
        for (const Alert& alert : alerts.shown())
            std::fprintf(stderr, "manual pictures: alert \"%s\" (%s)\n", alert.messageText.c_str(),
                         alert.informativeText.c_str());
        pictures.fail("a scene met an alert it did not expect");
    }
}

} // namespace tavrine::manual
