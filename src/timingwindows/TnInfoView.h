#pragma once
// What the event sheet shows and what its logic asks of it: every control as a plain value, positioned
// by `tnctl`, and the sheet's window (`TnInfoView`). The Qt sheet implements the view; tests implement
// it with plain fields.

#include <array>
#include <cstddef>
#include <string>

namespace tavrine {

// The sheet's controls, as positions in `TnInfoSheetState::controls`.
namespace tnctl {
inline constexpr size_t Timecode = 0;
inline constexpr size_t PicEdit = 1;
inline constexpr size_t Description = 2;
inline constexpr size_t Beat = 3;
inline constexpr size_t Meter = 4;
inline constexpr size_t Tempo = 5;
inline constexpr size_t Hit = 6;
inline constexpr size_t Cancel = 7;
inline constexpr size_t Enter = 8;
inline constexpr size_t Conform = 9;
inline constexpr size_t TapPad = 10;
inline constexpr size_t Leeway = 11;
inline constexpr size_t MeterStack = 12; // the controls offered with a new meter
inline constexpr size_t Bars = 13;       // bars the new meter lasts
inline constexpr size_t Count = 14;
inline constexpr size_t None = Count; // no control has the focus
} // namespace tnctl

struct TnInfoControl {
    std::string text;
    bool enabled = true;
    bool editable = true;
    bool shown = true;
    bool operator==(const TnInfoControl&) const = default;
};

struct TnInfoSheetState {
    std::array<TnInfoControl, tnctl::Count> controls{};
    int picEdtItem = 0;
    bool hitOn = false;
    bool conformOn = false;
    size_t focus = tnctl::None;
    std::string subtitle; // the cue ID
};

// What the sheet asks of its window. Tests implement it with plain fields.
class TnInfoView {
public:
    virtual ~TnInfoView() = default;
    virtual bool hasWindow() const = 0;
    virtual void closeWindow() = 0; // runs the disappearance steps of the controller
    virtual void bringToFront() = 0;
    virtual void saveFrame() = 0;
    // The controller's state changed; the window shows it again.
    virtual void stateChanged() = 0;
};

enum class TnEnterResult { StaysOpen, Closed, Refused };

} // namespace tavrine
