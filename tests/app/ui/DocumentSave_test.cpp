/*
 * Drives documents through save, save as, duplicate, mail, re-read, close and replacement, with
 * scripted answers standing in for the user. Paths for the file panels and replies to alerts are
 * queued on the fixture first, and the call under test then consumes them. Results are checked on
 * disk, in the document's own state, and in the models sOTO, sNA and wFA. Those models belong to
 * the whole program and not to one Document, so opening or closing a document changes what the
 * next line reads from them.
 */
#include "ShellFixture.h"

#include "document/ArchiveCodec.h"
#include "document/DocumentFile.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "projects/WorkFlowArrays.h"
#include "state/HeaderRow.h"
#include "state/NotificationNames.h"
#include "support/NamesOfBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <cerrno>
#include <unistd.h>

using namespace tavrine;
using namespace tavrine::testing;

namespace {
class DocumentSaveTest : public ShellTest {};

TEST_F(DocumentSaveTest, ADocumentWithoutCuesIsWrittenAndReadsBack) {
    Document* document = controller().openUntitledDocument();
    ASSERT_NE(document, nullptr);
    // A header entry has to raise both marks of unsaved work, the program-wide flag and the
    // document's own; the save below must lower both.
    document->snViewCntrlrDoc()->controller().headerEntry(SnHeaderField::Production, "Only a header");
    EXPECT_TRUE(sOTO.unsavedGlblData);
    EXPECT_TRUE(document->isDocumentEdited());

    // An untitled document has no path, so save() asks for one; the answer must be queued before
    // the call.
    services.savePaths.push_back(path("Header only.tavrine"));
    ASSERT_TRUE(document->save());
    EXPECT_FALSE(sOTO.unsavedGlblData);
    EXPECT_TRUE(sOTO.firstSaveHappened);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->displayName(), "Header only");

    Document* reread = open(path("Header only.tavrine"));
    ASSERT_NE(reread, nullptr);
    // What was read is checked through the shared models, since the Document does not hold these
    // values itself.
    EXPECT_EQ(sOTO.prdctnInfo, "Only a header");
    EXPECT_TRUE(sNA.spNtArray.empty());
}

TEST_F(DocumentSaveTest, AnUntouchedNewDocumentGetsItsHeaderRowBeforeTheDate) {
    Document* document = controller().openUntitledDocument();
    // With no rows yet, there is no cell for the date. The save must first add row 0 with
    // header::CellCount cells, and only then write to its header::Date cell.
    ASSERT_TRUE(sOTO.fileArray.empty());
    services.savePaths.push_back(path("Empty.tavrine"));
    ASSERT_TRUE(document->save());
    ASSERT_EQ(sOTO.fileArray.size(), 1u);
    EXPECT_EQ(sOTO.fileArray[0].size(), header::CellCount);
    EXPECT_EQ(sOTO.fileArray[0][header::Date], sOTO.dateStr);
    EXPECT_FALSE(sOTO.dateStr.empty());
    EXPECT_NE(open(path("Empty.tavrine")), nullptr);
}

TEST_F(DocumentSaveTest, AFailedSaveSaysWhyAndLeavesTheSavedFlagsAlone) {
    Document* document = controller().openUntitledDocument();
    enterComposer(*document, "Someone");
    const QString target = path("taken");
    ASSERT_TRUE(QDir().mkdir(target)); // a folder where the file should go
    services.savePaths.push_back(target);
    EXPECT_FALSE(document->save());
    // Stops the test when no alert came, because the lines below index the first one.
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The document could not be saved.");
    EXPECT_NE(alerts.shown()[0].informativeText.find(target.toStdString()), std::string::npos);
    EXPECT_TRUE(sOTO.unsavedGlblData);
    EXPECT_FALSE(sOTO.firstSaveHappened);
    // The refused path must not be adopted: the document stays untitled and edited, so a later
    // save would still have to ask where to write.
    EXPECT_TRUE(document->fileUrl().isEmpty());
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(DocumentSaveTest, SavingReplacesTheFileWholeAndStampsTheDate) {
    const QString file = makeDocument("A.tavrine", 2);
    Document* document = open(file);
    enterComposer(*document, "New composer");
    // A date no save can produce now. The text goes no finer than minutes, so a fresh stamp could
    // otherwise equal the one already there and the change would go unseen.
    sOTO.dateStr = "01/01/2001 00:00";
    ASSERT_TRUE(document->save());
    EXPECT_NE(sOTO.dateStr, "01/01/2001 00:00");
    EXPECT_EQ(sOTO.fileArray[0][header::Date], sOTO.dateStr);
    queue.drain(); // the window shows the saved time
    EXPECT_EQ(document->snViewCntrlrDoc()->findChild<QLineEdit*>("dateFld")->text().toStdString(),
              sOTO.dateStr);
    QDir folder(ownFolder());
    // Counts the document alone; a temporary file left beside it would make two.
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 1) << "no temporary file is left behind";

    open(file);
    EXPECT_EQ(sOTO.cmpsrInfo, "New composer");
}

TEST_F(DocumentSaveTest, DuplicateWritesANumberedCopyAndShowsIt) {
    const QString file = makeDocument("Cues.tavrine", 1);
    Document* document = open(file);
    enterComposer(*document, "Edited");
    document->duplicateDocument();
    ASSERT_TRUE(QFile::exists(path("Cues copy.tavrine")));
    // The first copy now holds the plain name, so the second has to take the number 2.
    document->duplicateDocument();
    ASSERT_TRUE(QFile::exists(path("Cues copy 2.tavrine")));
    EXPECT_EQ(services.revealed, QStringList({path("Cues copy.tavrine"), path("Cues copy 2.tavrine")}));
    EXPECT_EQ(document->fileUrl(), QFileInfo(file).absoluteFilePath());
    EXPECT_TRUE(document->isDocumentEdited()) << "a copy does not save the document itself";

    Document* untitled = controller().openUntitledDocument(true, true);
    untitled->duplicateDocument();
    // The count covers the whole test, so it also shows that the two duplicates of the saved
    // document opened no panel.
    EXPECT_EQ(services.savePanels, 1) << "an untitled document is saved first";
}

// Save As, Save and Duplicate take a name of every length up to the longest a file may have, in ASCII
// and in letters of several bytes: Save replaces what Save As wrote, the copy's name is cut to fit, and
// nothing else is left in the folder. A longer name is refused with its reason, and nothing is written.
// In memory where it can be: some fifteen hundred files, each flushed.
TEST_F(DocumentSaveTest, EveryNameUpToTheLongestIsSavedAndALongerOneIsRefused) {
    const TestFolder memory("names", memoryFolderOrTemporary());
    ASSERT_TRUE(memory.ok());
    // Kept apart from the fixture's folder, where the source document lies, so that listings here
    // show only what this loop wrote.
    const QDir folder(QString::fromStdString(memory.path().string()));
    Document* document = open(makeDocument("Cues.tavrine", 1));
    ASSERT_NE(document, nullptr);
    const std::string extension = ".tavrine";
    for (const bool utf8 : {false, true}) {
        // The extension takes 8 bytes, so lengths run from 9, a one-byte stem, to one past the
        // limit. With a limit of 255 that makes 247 accepted names per alphabet; two alphabets and
        // three writes a name give 1482 files. The last pass, at 256, is the refused one.
        for (size_t bytes = extension.size() + 1; bytes <= kFileNameBytes + 1; ++bytes) {
            const std::string name = nameOfBytes(bytes - extension.size(), utf8) + extension;
            SCOPED_TRACE((utf8 ? "UTF-8, " : "ASCII, ") + name);
            const QString file = folder.filePath(QString::fromStdString(name));
            // Both lists are emptied on each pass, so the counts below speak of this name only.
            alerts.clear();
            services.revealed.clear();
            services.savePaths.push_back(file);
            if (bytes > kFileNameBytes) {
                EXPECT_FALSE(document->saveAs());
                ASSERT_EQ(alerts.shown().size(), 1u);
                EXPECT_NE(
                    alerts.shown()[0].informativeText.find(": Its name takes " + std::to_string(bytes) +
                                                           " bytes; a file name can take at most 255 (a "
                                                           "letter outside ASCII takes 2 to 4 bytes)."),
                    std::string::npos)
                    << alerts.shown()[0].informativeText;
                // The folder can be expected empty because each earlier pass removed its own two
                // files.
                EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{});
                continue;
            }
            ASSERT_TRUE(document->saveAs());
            // Edits the document between the two writes with a text that differs for each length;
            // finding it in the file later proves that the second write landed.
            enterComposer(*document, "Saved as " + std::to_string(bytes));
            ASSERT_TRUE(document->save());
            document->duplicateDocument();
            ASSERT_TRUE(alerts.shown().empty()) << alerts.shown()[0].informativeText;
            ASSERT_EQ(services.revealed.size(), 1);
            const QString copy = QFileInfo(services.revealed[0]).fileName();
            // Measured in UTF-8 bytes, as the limit is, and not in QString units. For a 255-byte
            // name the stem has 247 bytes, and " copy.tavrine" needs 13, which would make 260; the
            // stem must shrink to 242 or less.
            EXPECT_LE(copy.toUtf8().size(), static_cast<qsizetype>(kFileNameBytes));
            EXPECT_TRUE(copy.endsWith(" copy.tavrine")) << copy.toStdString();
            QStringList expected{QString::fromStdString(name), copy};
            QStringList found = folder.entryList(QDir::Files | QDir::Hidden);
            // Sorted on both sides, so that the comparison does not depend on how the folder
            // orders its entries.
            expected.sort();
            found.sort();
            EXPECT_EQ(found, expected);
            std::string saved;
            // A result that tests true means the read failed.
            ASSERT_FALSE(readDocumentFile(file.toStdString(), saved, MaxDocumentBytes));
            EXPECT_NE(saved.find("Saved as " + std::to_string(bytes)), std::string::npos)
                << "Save replaced it";
            QFile::remove(file);
            QFile::remove(folder.filePath(copy));
        }
    }
}

TEST_F(DocumentSaveTest, SendByEmailNeedsASavedFile) {
    Document* untitled = controller().openUntitledDocument();
    untitled->shareByMail();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Save the document first.");
    EXPECT_TRUE(services.mailed.isEmpty());

    const QString file = makeDocument("Mail.tavrine", 1);
    Document* document = open(file);
    document->shareByMail();
    EXPECT_EQ(services.mailed, QStringList{QFileInfo(file).absoluteFilePath()});
}

TEST_F(DocumentSaveTest, ReadingTheSameFileAgainPostsOneRefreshAfterTheLastRead) {
    const QString file = makeDocument("A.tavrine", 1);
    int refreshes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::updateMe,
                                                                 [&](const Notification&) { ++refreshes; });
    Document* document = open(file);
    queue.advance(1.0);
    EXPECT_EQ(refreshes, 0) << "a first read loads its windows itself";
    EXPECT_TRUE(sOTO.firstSaveHappened);

    std::string reason;
    // Times from here: this read at 0, the next at 0.1. At 0.2 nothing has been posted, and by
    // 0.26 one refresh has. The wait therefore restarts at each read and ends between 0.1 and 0.16
    // after the last one.
    ASSERT_TRUE(document->readFromFile(file, &reason)) << reason;
    EXPECT_FALSE(sOTO.fileOpening);
    queue.advance(0.1);
    ASSERT_TRUE(document->readFromFile(file, &reason)) << reason;
    queue.advance(0.1);
    EXPECT_EQ(refreshes, 0);
    queue.advance(0.06);
    EXPECT_EQ(refreshes, 1);
    // A long further wait shows that the first of the two reads left no refresh of its own
    // pending.
    queue.advance(1.0);
    EXPECT_EQ(refreshes, 1);

    sOTO.willQuit = true;
    ASSERT_TRUE(document->readFromFile(file, &reason));
    queue.advance(1.0);
    EXPECT_EQ(refreshes, 1) << "nothing is refreshed while quitting";
}

TEST_F(DocumentSaveTest, ClosingTellsTheWindowsInOrderEmptiesTheModelsAndRegistersNothing) {
    const QString file = makeDocument("A.tavrine", 3);
    Document* document = open(file);
    std::vector<std::string> posts;
    auto& center = NotificationCenter::defaultCenter();
    auto t1 = center.addObserver(notification::closingFile,
                                 [&](const Notification&) { posts.push_back("closingFile"); });
    auto t2 =
        center.addObserver(notification::tellMv, [&](const Notification&) { posts.push_back("tellMv"); });
    // Watched only to prove its absence: emptying the models while closing must not register an
    // undo step.
    auto t3 =
        center.addObserver(notification::regUndo, [&](const Notification&) { posts.push_back("regUndo"); });
    document->close();
    // Compared with no queue run in between, so both posts must be made within close() itself, in
    // this order.
    EXPECT_EQ(posts, (std::vector<std::string>{"closingFile", "tellMv"}));
    EXPECT_TRUE(sNA.spNtArray.empty());
    EXPECT_TRUE(sOTO.fileArray.empty());
    EXPECT_TRUE(sOTO.fileClosing);
    // The document is still used after close(), which therefore must not destroy it on the spot.
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_TRUE(controller().documents().empty());
}

TEST_F(DocumentSaveTest, ANewDocumentStartsFromTheDefaults) {
    const QString file = makeDocument("A.tavrine", 2, "Old picture");
    Document* document = open(file);
    EXPECT_EQ(sOTO.tcType, rate::Fps24);
    document->preNew();
    Document* fresh = controller().currentDocument();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, document);
    EXPECT_EQ(sOTO.prdctnInfo, "");
    EXPECT_EQ(sOTO.tcType, 0);
    EXPECT_TRUE(sNA.spNtArray.empty());
    // The visible field is checked besides the model, as the window could go on showing the old
    // title.
    EXPECT_EQ(fresh->snViewCntrlrDoc()->findChild<QLineEdit*>("productionFld")->text(), "");
    EXPECT_EQ(fresh->displayName(), "Untitled");
}

TEST_F(DocumentSaveTest, NewAndOpenAskBeforeDiscardingChanges) {
    const QString a = makeDocument("A.tavrine", 1), b = makeDocument("B.tavrine", 2);
    Document* document = open(a);
    enterComposer(*document, "Unsaved");

    alerts.answer(1); // "Go on": discarded
    document->preNew();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Save changes before going on?");
    EXPECT_EQ(alerts.shown()[0].informativeText, "Or unsaved changes will be lost.");
    Document* fresh = controller().currentDocument();
    ASSERT_NE(fresh, document);
    open(a);
    // The discarded composer must not have reached the file.
    EXPECT_EQ(sOTO.cmpsrInfo, "");

    Document* reopened = controller().currentDocument();
    enterComposer(*reopened, "Again");
    services.openPaths.push_back(std::nullopt); // the open panel is cancelled
    // The user agrees to lose the changes but then cancels the panel, so agreeing alone must not
    // close anything.
    alerts.answer(1);
    reopened->preOpen();
    EXPECT_EQ(controller().currentDocument(), reopened) << "nothing closes until a file is chosen";
    services.openPaths.push_back(b);
    alerts.answer(1);
    reopened->preOpen();
    // B has two cues and A has one, so the count tells which file is loaded.
    EXPECT_EQ(sNA.spNtArray.size(), 2u);
}

// A full disk: the alert names the file and gives the system's reason; the saved file is as it was.
TEST_F(DocumentSaveTest, ASaveOnAFullDiskSaysSoAndLeavesTheFileAsItWas) {
    const QString file = makeDocument("Full.tavrine", 2);
    const std::string before = readBytes(file);
    Document* document = open(file);
    enterComposer(*document, "Not to be half written");
    // The first call writes a third of the data and later ones fail, so the error comes with the
    // output half done. Writing straight into the document's file would damage it. The mutable
    // capture keeps `first` from one call to the next.
    const FileWriteCalls diskFull{[first = true](int fd, const void* data, size_t size) mutable -> ssize_t {
                                      if (first) {
                                          first = false;
                                          return ::write(fd, data, size / 3);
                                      }
                                      errno = ENOSPC;
                                      return -1;
                                  },
                                  FileWriteCalls::system().fsync};
    EXPECT_FALSE(document->save(diskFull));
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The document could not be saved.");
    EXPECT_EQ(alerts.shown()[0].informativeText, "\u201C" + QFileInfo(file).absoluteFilePath().toStdString() +
                                                     "\u201D: No space left on device");
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(QDir(ownFolder()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
    EXPECT_TRUE(document->isDocumentEdited());
    // The calls served that save only: the next one, given none, writes as the system does.
    ASSERT_TRUE(document->save());
    EXPECT_NE(readBytes(file), before);
    EXPECT_FALSE(document->isDocumentEdited());
}

// A document that would make a file too large to open again is not saved at all.
TEST_F(DocumentSaveTest, ASaveTooLargeToOpenAgainIsRefusedAndLeavesTheFileAsItWas) {
    const QString file = makeDocument("Large.tavrine", 1);
    const std::string before = readBytes(file);
    Document* document = open(file);
    // Set directly in the model: 70,000,000 bytes of text, which the alert gives as 70.0 MB,
    // counting a million bytes to the megabyte.
    wFA.teamArray = {{std::string(70'000'000, 'x'), "Composer"}};
    EXPECT_FALSE(document->save());
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The document could not be saved.");
    EXPECT_NE(alerts.shown()[0].informativeText.find(
                  "The document is too large to be opened again once saved: its texts come to 70.0 MB"),
              std::string::npos)
        << alerts.shown()[0].informativeText;
    EXPECT_EQ(readBytes(file), before);
    // The model outlives this document, so the huge text is dropped here and not left for whatever
    // runs next.
    wFA.teamArray.clear();
}

} // namespace
