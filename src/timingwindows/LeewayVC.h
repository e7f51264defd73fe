#pragma once
// The leeway dialog's logic: six offsets from two frames early to three late, carried by the radio
// buttons' tags (offset = tag - 87), and OK. Each dialog answers only the request it was opened for: a
// beat-drag calculation parked at that moment, or the event sheet that asked for it. It opens at "right
// on"; closed without OK it leaves no offset behind and drops its parked calculation.

#include <cstdint>
#include <functional>
#include <optional>

#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

struct LeewayRequest {
    std::optional<PendingTempoCalcParams> park;    // the beat-drag calculation waiting for this dialog
    std::function<void(int64_t offset)> onSheetOk; // the event sheet that asked, when it did
    std::optional<uint64_t> parkRequest;           // the model's number of that parked calculation
};

class LeewayVC {
public:
    static constexpr int twoEarlyTag = 85;
    static constexpr int rightOnTag = 87;
    static constexpr int threeLateTag = 90;
    using Resumer = std::function<void(const PendingTempoCalcParams&)>;

    explicit LeewayVC(LeewayRequest request = {}, Resumer resume = {})
        : request_(std::move(request)), resume_(std::move(resume)) {}

    // The dialog comes up at "right on", with no offset in force.
    void viewDidLoad();
    // A radio button; tags outside 85-90 are ignored.
    void useLeeway(int tag);
    // OK: the answer goes to the request from a block queued on the main queue.
    void okLeeway();
    // The dialog's window closed; without an OK before, nothing of it stays.
    void windowClosed();

    int slctdLeewayBttn() const { return slctd_; }
    bool hasCompletion() const { return request_.park.has_value() || static_cast<bool>(request_.onSheetOk); }

private:
    LeewayRequest request_;
    Resumer resume_;
    int slctd_ = rightOnTag;
    bool answered_ = false;
};

} // namespace tavrine
