// The cue info window from the keyboard: Tab passes only the controls that take input, and a
// timecode typed as digits is entered as a timecode.

#include "app/ui/ShellFixture.h"

#include "spotting/ui/QInfoWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Opens the cue info window on a one-cue document, so a cue entered by a test becomes the second
// row of sNA.spNtArray.
class QInfoWindowTest : public ShellTest {
protected:
    // Gives null when the document does not open or no window appears, so callers assert the
    // result before using it.
    QInfoWindow* openCueInfo() {
        Document* document = controller().openDocument(makeDocument("info.tavrine", 1));
        if (!document)
            return nullptr;
        document->snViewCntrlrDoc()->controller().showView();
        QInfoWindow* info = document->snViewCntrlrDoc()->cueInfoWindow();
        // Qt reports a focus widget only for the active window, and tabChain and the key clicks
        // depend on QApplication::focusWidget().
        if (info)
            QApplication::setActiveWindow(info);
        return info;
    }

    // The controls Tab visits from `start` until it comes back, by object name.
    static QStringList tabChain(QWidget* start) {
        start->setFocus(Qt::TabFocusReason);
        QStringList names{start->objectName()};
        // The bound ends the walk if focus settles into a loop that does not contain start.
        for (int step = 0; step < 40; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == start)
                break;
            names << now->objectName();
            // Read-only is a property of the text widgets alone, so both casts give null for a
            // check box or a button and the second check passes.
            const auto* line = qobject_cast<QLineEdit*>(now);
            const auto* text = qobject_cast<QPlainTextEdit*>(now);
            EXPECT_TRUE(now->isEnabled()) << now->objectName().toStdString();
            EXPECT_FALSE((line && line->isReadOnly()) || (text && text->isReadOnly()))
                << now->objectName().toStdString() << " is locked but in the Tab chain";
        }
        return names;
    }
};

// Walks the chain three times: without a sync point, with one, and with it taken away again. The
// box itself stays in the chain throughout the first two walks; the two sync fields appear between
// it and outSmpteFld.
TEST_F(QInfoWindowTest, TabPassesTheSyncFieldsByUntilTheCueHasASyncPoint) {
    QInfoWindow* info = openCueInfo();
    ASSERT_NE(info, nullptr);
    QWidget* cueId = info->field(QInfoField::CueId);
    const QStringList withoutSync = tabChain(cueId);
    EXPECT_FALSE(withoutSync.contains("spSmpteFld"));
    EXPECT_FALSE(withoutSync.contains("spDscrptFld"));
    const QStringList head{"cueIdFld", "titleFld", "inSmpteFld", "mxInDscrptFld", "spChkBox", "outSmpteFld"};
    // Only the start of the chain is compared, so controls after outSmpteFld can change without
    // breaking this test.
    EXPECT_EQ(withoutSync.mid(0, head.size()), head);

    info->findChild<QAbstractButton*>("spChkBox")->click();
    const QStringList withSync = tabChain(cueId);
    const QStringList syncHead{"cueIdFld", "titleFld",   "inSmpteFld",  "mxInDscrptFld",
                               "spChkBox", "spSmpteFld", "spDscrptFld", "outSmpteFld"};
    EXPECT_EQ(withSync.mid(0, syncHead.size()), syncHead);

    info->findChild<QAbstractButton*>("spChkBox")->click();
    EXPECT_FALSE(tabChain(cueId).contains("spDscrptFld")) << "leaves the chain again";
    info->controller().closeQinfWnd();
}

// Each field is left with Tab, which is what turns the digits into a timecode. Seven digits are
// filled from the left with a zero: 1003000 reads as 01:00:30:00.
TEST_F(QInfoWindowTest, TimecodesTypedAsDigitsBecomeTimecodesAndTheCueIsEntered) {
    QInfoWindow* info = openCueInfo();
    ASSERT_NE(info, nullptr);
    const std::pair<QInfoField, QString> typed[] = {{QInfoField::CueId, "1M2"},
                                                    {QInfoField::Title, "Chase"},
                                                    {QInfoField::MxIn, "01000000"},
                                                    {QInfoField::MxOut, "1003000"}};
    for (const auto& [which, keys] : typed) {
        QLineEdit* field = info->field(which);
        field->setFocus();
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    EXPECT_EQ(info->field(QInfoField::MxIn)->text(), "01:00:00:00");
    EXPECT_EQ(info->field(QInfoField::MxOut)->text(), "01:00:30:00");
    EXPECT_TRUE(alerts.shown().empty());
    ASSERT_TRUE(info->enterButton()->isEnabled());
    QTest::mouseClick(info->enterButton(), Qt::LeftButton);
    ASSERT_EQ(sNA.spNtArray.size(), 2u);
    // At 24 fps one hour is 3600 * 24 = 86400 frames, and 30 seconds more add 720, giving 87120.
    // Frame counts are stored as text of seven digits, padded with zeros.
    EXPECT_EQ(sNA.spNtArray[1][cue::MxInFrames], "0086400");
    EXPECT_EQ(sNA.spNtArray[1][cue::MxOutFrames], "0087120");
}

// Return in a one-line field presses Enter once Enter is enabled, as in a dialog: the field's own check
// runs first, so the timecode confirmed with Return counts; with Enter disabled Return adds nothing.
TEST_F(QInfoWindowTest, ReturnInAOneLineFieldPressesTheEnabledEnter) {
    Document* document = controller().openDocument(makeDocument("return.tavrine", 1));
    ASSERT_NE(document, nullptr);
    SnWindow* window = document->snViewCntrlrDoc();
    // returnIn is the field in which Return is pressed, and added tells whether a cue must result.
    // The third case leaves Mx Out empty, so Enter stays disabled there.
    const struct {
        const char* id;
        const char* in;
        const char* out;
        QInfoField returnIn;
        bool added;
    } cases[] = {
        {"1M2", "01100000", "01103000", QInfoField::MxOut, true},
        {"1M3", "01200000", "01203000", QInfoField::Title, true},
        {"1M4", "01300000", "", QInfoField::MxIn, false},
    };
    for (const auto& c : cases) {
        window->controller().showView();
        QInfoWindow* info = window->cueInfoWindow();
        ASSERT_NE(info, nullptr) << c.id;
        QApplication::setActiveWindow(info);
        // Taken anew for each case, because the cues that earlier cases entered stay in the array.
        const size_t before = sNA.spNtArray.size();
        const std::pair<QInfoField, const char*> typed[] = {{QInfoField::CueId, c.id},
                                                            {QInfoField::MxIn, c.in},
                                                            {QInfoField::MxOut, c.out},
                                                            {QInfoField::Title, "Cue"}};
        for (const auto& [which, keys] : typed) {
            QLineEdit* field = info->field(which);
            field->setFocus();
            QTest::keyClicks(field, keys);
            // The field under test gets no Tab, so that Return is the key that confirms it.
            if (which != c.returnIn)
                QTest::keyClick(field, Qt::Key_Tab);
        }
        QLineEdit* last = info->field(c.returnIn);
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Return);
        EXPECT_EQ(sNA.spNtArray.size(), before + (c.added ? 1 : 0)) << c.id;
        // With nothing entered the window is still open, and it is closed here so that the next
        // case starts with a new one.
        if (!c.added)
            info->controller().closeQinfWnd();
        QApplication::processEvents();
    }
    EXPECT_TRUE(alerts.shown().empty());
}

// Only the first cue's ID must be typed: its empty field shows an example; a later cue's empty field
// takes a proposed ID and shows none.
TEST_F(QInfoWindowTest, TheEmptyIdFieldShowsAnExampleForTheFirstCueOnly) {
    const struct {
        int cues;
        const char* placeholder;
    } cases[] = {{0, "e.g. 1M01"}, {1, ""}};
    for (const auto& c : cases) {
        Document* document = controller().openDocument(makeDocument("ids.tavrine", c.cues));
        ASSERT_NE(document, nullptr);
        document->snViewCntrlrDoc()->controller().showView();
        QInfoWindow* info = document->snViewCntrlrDoc()->cueInfoWindow();
        ASSERT_NE(info, nullptr) << c.cues;
        EXPECT_EQ(info->field(QInfoField::CueId)->placeholderText().toStdString(), c.placeholder) << c.cues;
        info->controller().closeQinfWnd();
        // The next case uses the same file name, so this document is closed and its deferred
        // deletions are carried out first.
        document->close();
        flushDeletes();
    }
}

// Alt with a button's underlined letter presses it from wherever the keyboard is: a box turns over and
// takes the keyboard, as in any dialog; the enabled Enter enters the cue and Cancel closes the window.
TEST_F(QInfoWindowTest, AltWithAnUnderlinedLetterPressesTheButton) {
    // A QPointer turns null when its window is deleted, so the waits below can look at it after a
    // button has closed the window.
    QPointer<QInfoWindow> info = openCueInfo();
    ASSERT_TRUE(info);
    // Qt matches Alt shortcuts against the active window, so the keys must not be sent before the
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(info));
    QLineEdit* title = info->field(QInfoField::Title);
    title->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == title; }));
    const std::pair<Qt::Key, const char*> boxes[] = {
        {Qt::Key_U, "srcChkBox"}, {Qt::Key_K, "trkdChkBox"}, {Qt::Key_Y, "spChkBox"}};
    for (const auto& [key, name] : boxes) {
        auto* box = info->findChild<QCheckBox*>(name);
        ASSERT_NE(box, nullptr) << name;
        // The key is sent to the title field each time, although the previous round left the
        // keyboard in a check box. The test therefore waits for the box to turn over and then
        // checks where the focus went.
        QTest::keyClick(title, key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->isChecked(); })) << name;
        EXPECT_EQ(QApplication::focusWidget(), box) << name;
        box->click(); // off again: no sync point for this cue
    }

    // No title is typed: the ID and the two timecodes are all that this test supplies before it
    // expects Enter to be enabled.
    const std::pair<QInfoField, QString> typed[] = {
        {QInfoField::CueId, "1M2"}, {QInfoField::MxIn, "01000000"}, {QInfoField::MxOut, "01003000"}};
    for (const auto& [which, keys] : typed) {
        info->field(which)->setFocus();
        QTest::keyClicks(info->field(which), keys);
        QTest::keyClick(info->field(which), Qt::Key_Tab);
    }
    ASSERT_TRUE(info->enterButton()->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sNA.spNtArray.size() == 2u; })) << "Alt+E enters the cue";
    EXPECT_EQ(sNA.spNtArray[1][cue::MxOutFrames], "0087120");

    // Asked for afresh, since info belongs to the cue just entered and may be gone by now.
    QPointer<QInfoWindow> next = controller().currentDocument()->snViewCntrlrDoc()->cueInfoWindow();
    ASSERT_TRUE(next) << "the window opens again for the next cue";
    QApplication::setActiveWindow(next);
    ASSERT_TRUE(QTest::qWaitForWindowActive(next));
    QTest::keyClick(next->field(QInfoField::CueId), Qt::Key_C, Qt::AltModifier);
    // Either outcome counts as closed: the window was deleted, which makes next null, or it was
    // merely hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !next || !next->isVisible(); })) << "Alt+C cancels";
    // Still the first cue and the one entered with Alt+E, so cancelling added nothing.
    EXPECT_EQ(sNA.spNtArray.size(), 2u);
}

} // namespace
