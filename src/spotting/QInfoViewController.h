#pragma once
// The cue info window's logic: the entry form for a new cue (cue ID, title, Mx In, optional sync point,
// Mx Out, the three descriptions, the note with the document's note items, usage and music type) and
// its Enter, which adds the cue in Mx In order with its default timing notes and one undo step. The Qt
// window keeps `form` in step with its fields and shows what the controller leaves there.

#include "platform/AttributedString.h"
#include "platform/NotificationCenter.h"
#include "state/TimecodeNumberFormatter.h"
#include "timingnotes/TnEventRow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrine {

// Fields of the form that an action may leave the keyboard focus in.
enum class QInfoField {
    None,
    CueId,
    Title,
    MxIn,
    Sync,
    MxOut,
    InDescription,
    SyncDescription,
    OutDescription
};

struct QInfoForm {
    std::string cueId, title, inTc, spTc = "00:00:00:00", outTc;
    std::string inDscrpt, spDscrpt, outDscrpt, usage;
    bool source = false, tracked = false, hasSp = false;
    AttributedString note;
};

class QInfoView {
public:
    virtual ~QInfoView() = default;
    // The form changed under the window (a field emptied, the note template, a sync address).
    virtual void showForm() = 0;
    virtual void setEnterEnabled(bool enabled) = 0;
    virtual void focusField(QInfoField field) = 0;
    virtual void closeWindow() = 0;
};

class QInfoViewController {
public:
    static constexpr double noteFontSize = 13;

    explicit QInfoViewController(QInfoView& view);
    QInfoViewController(const QInfoViewController&) = delete;
    QInfoViewController& operator=(const QInfoViewController&) = delete;

    void viewDidLoad();
    // Posts "closeExQInfo" and lays out the note template of the document's note items.
    void viewWillAppear();
    // False when the document has no frame rate yet: the window closes at once.
    bool viewDidAppear();
    void viewDidDisappear();

    // ---- the form's actions ----
    // The checks of the cue ID and timecode fields: false when they refused what the field held (the
    // field is emptied and an alert said why); they never move the keyboard.
    bool cueIdEntry();
    // What the empty ID field shows: an example for the first cue, which must have one typed.
    std::string cueIdPlaceholder() const;
    // Field 1 Mx In, 2 sync point, 3 Mx Out.
    bool tcEntry(int field);
    void spChkChng(bool on);
    void mxTypeChng();
    // An address taken from the movie for field `sOTO.whichOfISO`.
    void enterISOAdrs();
    // The note view's change, as the guard sees it.
    bool shldChngNote(size_t location, size_t length, const std::optional<std::u16string>& replacement) const;

    // Adds the cue; false when a check stopped it (the window stays open).
    bool enterBttnClicked();
    void closeQinfWnd();

    QInfoForm form;
    bool inTcOk = false, spTcOk = true, outTcOk = false, qIdOk = false;
    std::string mxType = "cU";
    std::string qId;
    int64_t inAtf = 0, outAtf = 0, spAtf = 0;
    int myTnCount = 0;

private:
    bool allOk() const { return inTcOk && spTcOk && outTcOk && qIdOk; }
    bool orderChecks();
    std::optional<std::string> settleCueId(const std::string& typed);
    void renumberFollowingIds(bool proposed);
    void addDefaultTimingNotes(size_t index, std::vector<TnEventRow> rows);
    std::vector<TnEventRow> defaultEvents();
    std::string* tcText(int field);
    bool* tcFlag(int field);

    QInfoView& view_;
    std::vector<ObserverToken> observers_;
    const TimecodeNumberFormatter tcFormatter_ = makeTcFormatter(); // the timecode fields' formatter
};

} // namespace tavrine
