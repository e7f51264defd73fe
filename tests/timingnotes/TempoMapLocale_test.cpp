// Rows are read back by every machine: whatever the user's locale, the texts the tempo map writes carry
// decimal points, never commas, and never "inf" or "nan", even from references that cannot convert.

#include <clocale>
#include <gtest/gtest.h>
#include <string>

#include "platform/ProgramWide.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

// Switches the whole process to German number formats for the life of the object and then puts the
// earlier locale back, so that tests run afterwards are not affected.
class GermanLocale {
public:
    // The name is copied into a string at once, because a later setlocale call may overwrite the
    // buffer it points to.
    GermanLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    ~GermanLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool active() const { return active_ != nullptr; }

private:
    std::string saved_;
    const char* active_ = nullptr;
};

// Looks for the texts anywhere in the cell and ignores case, so the rows under test must not hold
// words or punctuation that contain them.
bool isNumberSafe(const std::string& cell) {
    if (cell.find(',') != std::string::npos)
        return false;
    std::string lower;
    for (char c : cell)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("inf") == std::string::npos && lower.find("nan") == std::string::npos;
}

TEST(TempoMapLocale, RowsStayInvariantUnderAGermanLocale) {
    resetProgramWide();
    GermanLocale german;
    ASSERT_TRUE(german.active()) << "the de_DE.UTF-8 locale must be installed (Debian's locales-all)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    ASSERT_STREQ(probe, "1,50") << "the locale really writes decimal commas";

    // The T event at frame 1037 measures from the M event at 3.33 when that lands before it.
    const std::pair<int, const char*> cases[] = {{1, "3.46"}, {2, "3.01"}, {4, "3.37"}, {5, "3.46"}, {0, ""}};
    for (const auto& [code, tBeat] : cases) {
        resetProgramWide();
        sOTO.tcType = code;
        // Works out the rate from tcType, so it has to follow the line above.
        rtCl.setFrPsec();
        // At 24 fps beat 3.33 lands 34 frames in, at 1034; frame 1037 is 0.125 s later, which at
        // 61.7 BPM adds 0.13 and gives 3.46. The second cue has a tempo of 0, so nothing in it can
        // be converted.
        tNA.qsEvntsArraysArray = {
            {mEvent("1", "97.5", 1000), mEvent("3.33", "61.7", 0), tEvent(1037), mEvent("9.5", "", 0, "7/8"),
             tEvent(1213), tEvent(1399)},
            {mEvent("1", "0", 1000), mEvent("4.5", "", 0), tEvent(1033), tEvent(1100, "")},
        };
        tNA.pickupEvents[0] = mEvent("0.5", "", 0, "3/4", "Pickup Bar");
        for (int q = 0; q < 2; ++q) {
            // Frames come first: the event at 3.33 is stored at frame 0 and needs its real one
            // before T events can be measured from it.
            tNA.giveMeAllFrmSyncsFromBt(q, false);
            tNA.giveMeAllBtSyncsFromFrame(q, false);
            tNA.updatePickupEvent(q);
        }
        for (const auto& rows : tNA.qsEvntsArraysArray)
            for (const auto& row : rows)
                for (const auto& cell : row)
                    EXPECT_TRUE(isNumberSafe(cell)) << "'" << cell << "' at code " << code;
        for (const auto& cell : tNA.pickupEvents.at(0))
            EXPECT_TRUE(isNumberSafe(cell)) << "'" << cell << "' at code " << code;
        // With code 0 there is no frame rate, and the beat must be an empty text.
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][2][tn::Beat], tBeat) << "code " << code;
        // The pickup was stored without a tempo and has taken that of the cue's first event.
        EXPECT_EQ(tNA.pickupEvents.at(0)[tn::Tempo], "97.5");
    }
}

} // namespace
