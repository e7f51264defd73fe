#pragma once
// What the movie window shows and what its logic asks of it: the fields and buttons as plain values
// (`MvControls`), the tags by which its menu items are enabled, and the window itself (`MvView`). The
// Qt window implements `MvView`; tests implement it with plain fields.

#include <cstdint>
#include <string>

namespace tavrine {

// The four kinds of address the address button enters, numbered as `sOTO.whichOfISO`.
enum class TcAdrsType { mvStart = 0, mxIn = 1, syncPt = 2, mxOut = 3 };

// Tags of the movie window's menu items, by which they are enabled.
namespace mvtag {
inline constexpr int RemoveMovie = 19;
inline constexpr int ChangeMovieStart = 20;
inline constexpr int SetPreRoll = 21;
inline constexpr int SetFrameAddress = 63;
inline constexpr int SetProgramStart = 64;
inline constexpr int ShowProgramStart = 67;
inline constexpr int HideProgramStart = 72;
// The main menu's "Movie" menu: the same commands from the menu bar, enabled while a movie start exists.
inline constexpr int MenuChangeMovieStart = 46;
inline constexpr int MenuSetPreRoll = 47;
inline constexpr int MenuRemoveMovie = 48;
inline constexpr int MenuSetFrameAddress = 65;
inline constexpr int MenuSetProgramStart = 66;
} // namespace mvtag

struct MvField {
    std::string text;
    std::string placeholder;
    bool enabled = true;
    bool shown = true;
    bool operator==(const MvField&) const = default;
};

struct MvButton {
    std::string title;
    bool enabled = false;
    bool on = false;
    bool operator==(const MvButton&) const = default;
};

enum class MvFocus { None, MovieStart, DefineFrame, PreRoll, Player };

// What the movie window shows. `prgStrtOrFrmTc` is the label of `defineFrFld`; its text is the title.
struct MvControls {
    MvField mvStartFld{"", "00:00:00:00", true, true};
    MvField tmcdFld{"", "", false, true};
    MvField preRollSecsFld{"", "", false, true};
    MvField prgStrtOrFrmTc{"", "", true, false};
    MvField defineFrFld{"", "", true, false};
    MvButton tcAdrsBtn{"TC Address", false, false};
    MvButton mxInBtn{"Mx In", false, false};
    MvButton syncPtBtn{"Anchor", false, false};
    MvButton mxOutBtn{"Mx Out", false, false};
    MvFocus focus = MvFocus::None; // where the keyboard focus goes next; the window clears it
};

// The window around the logic.
class MvView {
public:
    virtual ~MvView() = default;
    virtual void controlsChanged() = 0;
    virtual bool isWindowVisible() const = 0;
    virtual void orderOut() = 0;
    // Brings the window to the front and makes it key.
    virtual void orderFront() = 0;
    // The title follows the workprint text, else the document's name.
    virtual void syncTitle() = 0;
};

// A report of a timecode text and the frame it names.
struct MvFrameText {
    int64_t absFrame = 0;
    std::string timecode;
};

} // namespace tavrine
