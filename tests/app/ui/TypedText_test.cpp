// Text typed into a header field and not yet committed with Enter or Tab is part of the document for
// every command that saves, closes, quits or hands the file on.

#include "ShellFixture.h"

#include "document/ArraysToSaveLoad.h"
#include "state/HeaderRow.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <functional>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class TypedTextTest : public ShellTest {
protected:
    // Types `text` at the end of the composer field, as keys, without Enter or Tab.
    static void typeComposer(Document& document, const QString& text) {
        auto* field = document.snViewCntrlrDoc()->findChild<QLineEdit*>("composerFld");
        ASSERT_NE(field, nullptr);
        field->end(false);
        QTest::keyClicks(field, text);
    }

    // A one-cue document file whose header carries `stamp` as the time it was saved.
    void writeStampedDocument(const QString& name, const std::string& stamp) {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sNA.buildCueArray(1000, 1500, "1M1", "Cue", "in", "out", "", "BI", 0, "", false, "cU", 2);
        sNA.sortSpNtArray({sNA.cueArray});
        sOTO.buildFileArray(sNA.spNtArray);
        sOTO.fileArray[0][header::Date] = stamp;
        writeBytes(path(name), *aTSL.encode().bytes);
        resetProgramWide();
    }

    // The composer text stored in a document file.
    std::string composerIn(const QString& file) {
        resetProgramWide();
        if (aTSL.read(readBytes(file)) || sOTO.fileArray.empty())
            return "<unreadable>";
        return sOTO.fileArray[0][header::Composer];
    }
};

struct SavingCommand {
    const char* name;
    std::function<void(Document&, AppDelegate&)> run;
};

// Each command that writes the document's own file writes what was typed, as a committed edit.
TEST_F(TypedTextTest, EverySavingCommandWritesTheTypedText) {
    const SavingCommand commands[] = {
        {"Save", [](Document& d, AppDelegate&) { d.save(); }},
        {"the session ending", [](Document&, AppDelegate& a) { a.sessionEnding(); }},
        {"opening another file",
         [](Document& d, AppDelegate&) { d.myDocCntrlr()->openDocument(d.fileUrl() + ".other.tavrine"); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const QString file = makeDocument("Typed.tavrine", 2);
        makeDocument("Typed.tavrine.other.tavrine", 1);
        app = std::make_unique<AppDelegate>();
        app->applicationWillFinishLaunching();
        Document* document = open(file);
        ASSERT_NE(document, nullptr);
        typeComposer(*document, "Ada");
        ASSERT_EQ(sOTO.cmpsrInfo, "") << "nothing is entered before the command";
        command.run(*document, *app);
        EXPECT_EQ(composerIn(file), "Ada");
        app.reset();
        flushDeletes();
    }
}

TEST_F(TypedTextTest, SaveRegistersTheEntryAsAnUndoStepAndClearsTheEditedMark) {
    Document* document = open(makeDocument("Step.tavrine", 2));
    typeComposer(*document, "Ada");
    ASSERT_TRUE(document->save());
    EXPECT_FALSE(document->isDocumentEdited());
    ASSERT_TRUE(document->undoManager().canUndo());
    EXPECT_EQ(document->undoManager().undoActionName(), "Composer Info");
    document->undoManager().undo();
    EXPECT_EQ(sOTO.cmpsrInfo, "");
    EXPECT_EQ(document->snViewCntrlrDoc()->findChild<QLineEdit*>("composerFld")->text(), "");
}

TEST_F(TypedTextTest, DuplicateCopiesTheTypedText) {
    Document* document = open(makeDocument("Dup.tavrine", 1));
    typeComposer(*document, "Ada");
    document->duplicateDocument();
    EXPECT_EQ(composerIn(path("Dup copy.tavrine")), "Ada");
}

struct QuestionCase {
    const char* name;
    std::function<void(Document&, AppDelegate&)> run;
};

// Commands that would discard the document ask first, also when the only change is being typed.
TEST_F(TypedTextTest, QuitNewOpenAndCloseAskAboutTypedText) {
    const QuestionCase cases[] = {
        {"Quit", [](Document&, AppDelegate& a) { a.quitPlease(); }},
        {"the close button", [](Document& d, AppDelegate&) { d.snViewCntrlrDoc()->close(); }},
        {"New", [](Document& d, AppDelegate&) { d.preNew(); }},
        {"Open", [](Document& d, AppDelegate&) { d.preOpen(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app = std::make_unique<AppDelegate>();
        app->applicationWillFinishLaunching();
        Document* document = open(makeDocument("Ask.tavrine", 2));
        document->snViewCntrlrDoc()->show();
        alerts.clear();
        alerts.answer(0); // "Cancel Quit" or "Save" (whose save panel is then cancelled)
        typeComposer(*document, "Ada");
        c.run(*document, *app);
        ASSERT_EQ(alerts.shown().size(), 1u);
        EXPECT_EQ(controller().currentDocument(), document) << "the document stays open";
        EXPECT_EQ(sOTO.cmpsrInfo, "Ada");
        app.reset();
        flushDeletes();
    }
}

TEST_F(TypedTextTest, QuittingAnUntitledDocumentWithOnlyTypedTextWarns) {
    app->applicationDidFinishLaunching({});
    typeComposer(*controller().currentDocument(), "Ada");
    alerts.answer(0);
    app->quitPlease();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Data will not be saved.");
}

// "Saved:" shows when the file was written: the stamp of the file as read, then of each successful
// save, whatever else happens to the header in between.
TEST_F(TypedTextTest, SavedShowsOnlyTheTimeOfARealSave) {
    const std::string stamp = "03/04/2005 06:07";
    writeStampedDocument("Stamped.tavrine", stamp);

    Document* document = open(path("Stamped.tavrine"));
    auto* saved = document->snViewCntrlrDoc()->findChild<QLineEdit*>("dateFld");
    const auto shown = [&] {
        queue.drain();
        return saved->text().toStdString();
    };
    EXPECT_EQ(shown(), stamp);

    enterComposer(*document, "Ada");
    EXPECT_EQ(shown(), stamp) << "an edit";
    document->undoManager().undo();
    EXPECT_EQ(shown(), stamp) << "an undo";
    document->undoManager().redo();
    EXPECT_EQ(shown(), stamp) << "a redo";

    ASSERT_TRUE(QDir().mkdir(path("taken")));
    services.savePaths.push_back(path("taken"));
    alerts.answer(0);
    EXPECT_FALSE(document->saveAs());
    EXPECT_EQ(shown(), stamp) << "a failed save";

    ASSERT_TRUE(document->save());
    EXPECT_NE(shown(), stamp);
    EXPECT_EQ(shown(), Document::headerDate());
    const std::string written = shown();
    resetProgramWide();
    ASSERT_FALSE(aTSL.read(readBytes(path("Stamped.tavrine"))));
    EXPECT_EQ(sOTO.fileArray[0][header::Date], written) << "the stamp the file carries";
}

// The header the printouts read is the one the window shows: an edit, a copy written elsewhere and an
// undo past a save leave it at the stamp of the document's own file.
TEST_F(TypedTextTest, ThePrintedStampIsTheWindowsStamp) {
    const std::string stamp = "03/04/2005 06:07";
    writeStampedDocument("Printed.tavrine", stamp);

    Document* document = open(path("Printed.tavrine"));
    auto* saved = document->snViewCntrlrDoc()->findChild<QLineEdit*>("dateFld");
    const auto same = [&](const char* after) {
        queue.drain();
        EXPECT_EQ(saved->text().toStdString(), sOTO.dateStr) << after;
        EXPECT_EQ(sOTO.fileArray[0][header::Date], sOTO.dateStr) << after;
    };
    same("a read");
    EXPECT_EQ(sOTO.dateStr, stamp);

    enterComposer(*document, "Ada");
    same("an edit");
    EXPECT_EQ(sOTO.dateStr, stamp) << "an edit rebuilds the header without restamping it";

    document->duplicateDocument();
    same("a copy");
    EXPECT_EQ(sOTO.dateStr, stamp) << "a copy is not a save of the document's own file";
    const auto copy = aTSL.decode(readBytes(path("Printed copy.tavrine")));
    ASSERT_TRUE(copy.contents && !copy.contents->fileArray.empty());
    EXPECT_NE(copy.contents->fileArray[0][header::Date], stamp) << "the copy carries the time it was written";

    ASSERT_TRUE(document->save());
    same("a save");
    EXPECT_NE(sOTO.dateStr, stamp);
    const std::string savedStamp = sOTO.dateStr;
    document->undoManager().undo();
    same("an undo past the save");
    EXPECT_EQ(sOTO.dateStr, savedStamp);
    EXPECT_EQ(sOTO.cmpsrInfo, "");
}

} // namespace
