/*
 * Drives the opening of documents through the shell fixture's `open`, from files built by
 * `makeDocument` or damaged by `mutateArchive`. Each test then compares four views of the result:
 * the returned document, the window's table, the program-wide `sOTO` and `sNA`, and the alerts
 * shown. The controller holds one document at a time, so a second open must first settle the
 * current one, by autosave, by a question or by a plain close. Alert answers and save paths are
 * queued before the open that uses them, because the alert and panel come up inside that call.
 */
#include "ShellFixture.h"

#include "state/HeaderRow.h"

#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <plist/plist.h>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class DocumentOpenTest : public ShellTest {};

// The document's rows as the window shows them.
int shownRows(Document& document) {
    // Counts through the table's model and not through `sNA`, so a window that was never refreshed
    // shows up as a difference. The document must already have its window.
    return document.snViewCntrlrDoc()->table()->model()->rowCount();
}

TEST_F(DocumentOpenTest, OpeningAFileShowsItsSpottingNotesFiveRowsPerCue) {
    const QString file = makeDocument("Reel 1.tavrine", 3, "Night Train");
    Document* document = open(file);
    ASSERT_NE(document, nullptr);
    SnWindow* window = document->snViewCntrlrDoc();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Three cues at five rows each make 15.
    EXPECT_EQ(shownRows(*document), 15);
    EXPECT_EQ(window->findChild<QLineEdit*>("productionFld")->text(), "Night Train");
    EXPECT_EQ(document->displayName(), "Reel 1");
    EXPECT_EQ(sOTO.crrntFileName, "Reel 1");
    EXPECT_FALSE(sOTO.fileOpening);
    EXPECT_TRUE(sOTO.firstSaveHappened);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(alerts.shown().empty());
    // `value(0)` gives an empty string when the list is empty, so a missing entry fails the
    // comparison instead of reading out of bounds.
    EXPECT_EQ(controller().recentDocumentPaths().value(0), QFileInfo(file).absoluteFilePath());
}

// With at least one cue, an edited document is written without a question. The proof is the
// reopening at the end: by then the first document is closed, so "Changed" has to come back from
// its file.
TEST_F(DocumentOpenTest, ASecondOpenAutosavesAnEditedDocumentWithCuesThenClosesIt) {
    const QString a = makeDocument("A.tavrine", 3), b = makeDocument("B.tavrine", 1);
    Document* first = open(a);
    enterComposer(*first, "Changed");
    ASSERT_TRUE(first->isDocumentEdited());

    Document* second = open(b);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(alerts.shown().empty()) << "an edited document with cues is saved without asking";
    EXPECT_EQ(controller().documents().size(), 1u);
    EXPECT_EQ(shownRows(*second), 5);

    Document* again = open(a);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(sOTO.cmpsrInfo, "Changed");
}

// The bytes are read before the first open, so the comparison covers both opening and closing.
TEST_F(DocumentOpenTest, AnUneditedDocumentIsClosedWithoutWriting) {
    const QString a = makeDocument("A.tavrine", 2), b = makeDocument("B.tavrine", 1);
    const std::string before = readBytes(a);
    open(a);
    open(b);
    EXPECT_EQ(readBytes(a), before);
}

// Having no cues is what turns the silent autosave into a question. The two halves take different
// answers: going on drops the edit and leaves the file as it was, while saving writes the document
// but gives up the requested open.
TEST_F(DocumentOpenTest, UnsavedDataWithoutCuesAreAskedAbout) {
    const QString a = makeDocument("A.tavrine", 0), b = makeDocument("B.tavrine", 1);
    const std::string before = readBytes(a);
    Document* first = open(a);
    enterComposer(*first, "Typed");
    ASSERT_TRUE(first->isDocumentEdited());

    alerts.answer(1); // "Go on"
    Document* second = open(b);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Save changes before going on?");
    EXPECT_EQ(readBytes(a), before);

    Document* untitled = controller().openUntitledDocument();
    enterComposer(*untitled, "Typed too");
    alerts.answer(0); // "Save": the save panel, and the open is not resumed
    // Queued before the open, as the untitled document has no file yet and the save panel asks for
    // one during the call.
    services.savePaths.push_back(path("Saved.tavrine"));
    EXPECT_EQ(open(a), nullptr);
    EXPECT_EQ(controller().currentDocument(), untitled);
    EXPECT_EQ(services.savePanels, 1);
    EXPECT_TRUE(QFile::exists(path("Saved.tavrine")));
}

TEST_F(DocumentOpenTest, AFailedAutosaveStopsTheOpenAndKeepsTheChanges) {
    const QString a = makeDocument("A.tavrine", 3), b = makeDocument("B.tavrine", 1);
    Document* first = open(a);
    enterComposer(*first, "Precious");
    // The document's file can no longer be written: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(a));
    // The file has to be removed first, since a folder cannot be made where a file of that name
    // exists.
    ASSERT_TRUE(QDir().mkdir(a));

    EXPECT_EQ(open(b), nullptr);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "The document could not be saved.");
    EXPECT_NE(alerts.shown()[0].informativeText.find(a.toStdString()), std::string::npos);
    EXPECT_EQ(controller().currentDocument(), first);
    EXPECT_TRUE(first->isDocumentEdited());
    // The shared state still belongs to the first document: its typed composer and its three cues,
    // not the single cue of the other file.
    EXPECT_EQ(sOTO.cmpsrInfo, "Precious");
    EXPECT_EQ(sNA.spNtArray.size(), 3u);
}

// ---- bad input ---------------------------------------------------------------------------------------

// Edits the keyed archive of a good document and writes it back as a binary property list.
std::string mutateArchive(const std::string& good,
                          const std::function<void(plist_t objects, plist_t root)>& edit) {
    // A keyed archive keeps its objects in one flat array, `$objects`, and refers to them by UID,
    // which is an index into that array. The root is found the same way: a UID of 1 under `$top`
    // means the second entry. `edit` gets nodes still owned by `top`, so it changes them in place
    // and must not free them.
    plist_t top = nullptr;
    plist_from_bin(good.data(), static_cast<uint32_t>(good.size()), &top);
    plist_t objects = plist_dict_get_item(top, "$objects");
    uint64_t rootIndex = 0;
    plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(top, "$top"), "root"), &rootIndex);
    edit(objects, plist_array_get_item(objects, static_cast<uint32_t>(rootIndex)));
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(top, &bin, &length);
    // Copied with its length, because binary data may contain zero bytes, and before the library's
    // buffer is released.
    std::string out(bin, length);
    plist_to_bin_free(bin);
    plist_free(top);
    return out;
}

// Returns the reference, not the object: the caller looks the result up in `$objects`.
uint64_t uidOf(plist_t dict, const char* key) {
    uint64_t value = 0;
    plist_get_uid_val(plist_dict_get_item(dict, key), &value);
    return value;
}

// A document whose version names cannot be read opens without them, says so once, and is not marked
// edited for it: closing it loses nothing, saving it is the user's choice, made knowing.
TEST_F(DocumentOpenTest, AnUnreadableOptionalPartIsToldOnceOnOpeningWithoutMarkingTheDocumentEdited) {
    const std::string goodBytes = readBytes(makeDocument("Good.tavrine", 2));
    writeBytes(path("Names.tavrine"), mutateArchive(goodBytes, [](plist_t objects, plist_t root) {
                   plist_array_append_item(objects, plist_new_uint(7));
                   // Appending comes first, so that size minus one is the new entry's index: 40
                   // objects become 41 and the UID is 40. The names then lead to a plain integer.
                   plist_dict_set_item(root, "tnVersionNames",
                                       plist_new_uid(plist_array_get_size(objects) - 1));
               }));
    Document* document = open(path("Names.tavrine"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(sNA.spNtArray.size(), 2u) << "everything else is read";
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Part of the document could not be read.");
    EXPECT_EQ(
        alerts.shown()[0].informativeText,
        "\u201C" + QFileInfo(path("Names.tavrine")).absoluteFilePath().toStdString() +
            "\u201D: The names of the timing-notes versions could not be read and were left out; saving "
            "the document will not keep them.");
    EXPECT_FALSE(document->isDocumentEdited());
    queue.advance(1);
    EXPECT_EQ(alerts.shown().size(), 1u) << "said once";

    // Cleared so that the empty list below speaks for the second open alone.
    alerts.clear();
    ASSERT_NE(open(path("Good.tavrine")), nullptr);
    EXPECT_TRUE(alerts.shown().empty()) << "a whole document opens without a word";
}

// Each case makes one bad file while a good document of two cues stays open. The archive cases
// start from the same good bytes and change one thing, so the refusal can be put down to that
// change.
TEST_F(DocumentOpenTest, EveryBadInputShowsItsAlertAndLeavesTheOpenDocumentUnchanged) {
    const QString good = makeDocument("Good.tavrine", 2);
    const std::string goodBytes = readBytes(good);
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"not a property list",
         [](const QString& f) { writeBytes(f, "These are not the notes you are looking for."); }},
        {"property list but no keyed archive",
         [](const QString& f) {
             // Parses as a property list, but its top is an array, so there is no `$objects` to
             // look in.
             writeBytes(
                 f,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array><string>x</string>"
                 "</array></plist>");
         }},
        {"wrong root class",
         [&](const QString& f) {
             writeBytes(f, mutateArchive(goodBytes, [](plist_t objects, plist_t root) {
                            plist_t cls =
                                plist_array_get_item(objects, static_cast<uint32_t>(uidOf(root, "$class")));
                            // The class is named both in `$classname` and at the head of
                            // `$classes`, so both are changed to agree.
                            plist_dict_set_item(cls, "$classname", plist_new_string("Tavrine.CueSheet"));
                            plist_t classes = plist_new_array();
                            plist_array_append_item(classes, plist_new_string("Tavrine.CueSheet"));
                            plist_array_append_item(classes, plist_new_string("NSObject"));
                            plist_dict_set_item(cls, "$classes", classes);
                        }));
         }},
        {"missing required key",
         [&](const QString& f) {
             writeBytes(f, mutateArchive(goodBytes, [](plist_t, plist_t root) {
                            plist_dict_remove_item(root, "teamArray");
                        }));
         }},
        {"value of the wrong shape",
         [&](const QString& f) {
             // The same trick as with the version names, but `fileArray` is not optional: here the
             // whole open is refused.
             writeBytes(f, mutateArchive(goodBytes, [](plist_t objects, plist_t root) {
                            plist_array_append_item(objects, plist_new_uint(7));
                            plist_dict_set_item(root, "fileArray",
                                                plist_new_uid(plist_array_get_size(objects) - 1));
                        }));
         }},
        {"UID out of range",
         [&](const QString& f) {
             writeBytes(f, mutateArchive(goodBytes, [](plist_t, plist_t root) {
                            plist_dict_set_item(root, "fileArray", plist_new_uid(1000000));
                        }));
         }},
        {"UID cycle",
         [&](const QString& f) {
             // The array's first member becomes a reference to the array itself: if it is object
             // 5, its slot 0 now holds UID 5. A reader that followed members without keeping track
             // would never finish.
             writeBytes(f, mutateArchive(goodBytes, [](plist_t objects, plist_t root) {
                            const uint64_t self = uidOf(root, "fileArray");
                            plist_t array = plist_array_get_item(objects, static_cast<uint32_t>(self));
                            plist_t members = plist_dict_get_item(array, "NS.objects");
                            plist_array_set_item(members, plist_new_uid(self), 0);
                        }));
         }},
        {"200 MB file",
         [](const QString& f) {
             // `resize` gives the file its length without the test building 200 MB in memory. A
             // failed assertion here leaves only this lambda, not the test.
             QFile big(f);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             ASSERT_TRUE(big.resize(200LL * 1024 * 1024));
         }},
        {"missing file", [](const QString&) {}},
    };

    Document* document = open(good);
    ASSERT_NE(document, nullptr);
    // Taken by value after the good document is open, to be compared after every refusal.
    const auto fileArrayBefore = sOTO.fileArray;
    const auto cuesBefore = sNA.spNtArray;
    int n = 0;
    for (const Case& c : cases) {
        const QString bad = path(QString("bad %1.tavrine").arg(++n));
        c.make(bad);
        alerts.clear();
        EXPECT_EQ(open(bad), nullptr) << c.name;
        // Asserted, not expected, because the next lines read the first alert.
        ASSERT_EQ(alerts.shown().size(), 1u) << c.name;
        EXPECT_EQ(alerts.shown()[0].messageText, "The document could not be opened.") << c.name;
        EXPECT_NE(alerts.shown()[0].informativeText.find(bad.toStdString()), std::string::npos) << c.name;
        // The path stands between curly quotes of three bytes each in UTF-8, hence the 6: for a
        // path of 40 plain characters the text must be longer than 46 bytes.
        EXPECT_GT(alerts.shown()[0].informativeText.size(), bad.size() + 6) << c.name << ": a reason follows";
        EXPECT_EQ(controller().currentDocument(), document) << c.name;
        EXPECT_TRUE(document->snViewCntrlrDoc()->isVisible()) << c.name;
        EXPECT_EQ(sOTO.fileArray, fileArrayBefore) << c.name;
        EXPECT_EQ(sNA.spNtArray, cuesBefore) << c.name;
        EXPECT_EQ(shownRows(*document), 10) << c.name;
        // Keeps the large file from staying on disk for the remaining cases. For the missing file
        // there is nothing to remove, and the result is ignored.
        QFile::remove(bad);
    }
}

// Opening a path that is already open does not hand back the existing document: it is replaced by
// a newly read one, and the count stays at one.
TEST_F(DocumentOpenTest, OpeningTheOpenFileAgainReadsItAsANewDocument) {
    const QString a = makeDocument("A.tavrine", 2);
    Document* first = open(a);
    Document* second = open(a);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(controller().documents().size(), 1u);
    EXPECT_EQ(shownRows(*second), 10);
}

} // namespace
