#include "support/LongTextDocuments.h"

#include "document/ArraysToSaveLoad.h"
#include "platform/ProgramWide.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/FrameRate.h"

namespace tavrine::testing {

std::string longWords(size_t length, size_t seed) {
    static constexpr const char* Words[] = {"under", "the", "bridge", "night", "falls", "and", "strings", "rise"};
    constexpr size_t WordCount = sizeof Words / sizeof Words[0];
    std::string text;
    text.reserve(length + 8);
    for (size_t i = seed; text.size() < length; ++i) {
        if (!text.empty())
            text += ' ';
        text += Words[i % WordCount];
    }
    text.resize(length);
    return text;
}

std::string longTextDocumentBytes(const LongTextDocument& document) {
    resetProgramWide();
    sOTO.tcType = rate::Fps24;
    sOTO.prdctnInfo = "Long Texts";
    std::vector<CueRow> rows;
    for (size_t i = 0; i < document.cues; ++i) {
        const int64_t in = 86400 + 1000 * static_cast<int64_t>(i);
        const std::string id = "1M" + std::to_string(i + 1);
        // The cue ID first, so that no two titles are the same text.
        const std::string title =
            i < document.longTitles ? id + " " + longWords(document.titleLength - id.size() - 1, i) : "Cue " + id;
        sNA.buildCueArray(in, in + 500, id, title, "in", "out", "", "BI", in + 200, "hit", true, "cU", 2);
        rows.push_back(sNA.cueArray);
    }
    sNA.sortSpNtArray(rows);
    sOTO.buildFileArray(sNA.spNtArray);
    std::string bytes = aTSL.encode().bytes.value_or(std::string());
    resetProgramWide();
    return bytes;
}

} // namespace tavrine::testing
