#pragma once
// Documents whose texts are far longer than any window can show: one cue title of tens of thousands or
// millions of characters, or hundreds of long titles. Made in memory, so no megabytes are stored; the
// window tests and the window benchmarks open the same files.

#include <cstddef>
#include <string>

namespace tavrine::testing {

struct LongTextDocument {
    const char* name;
    size_t cues;        // cues in the document
    size_t longTitles;  // how many of them (the first ones) have a long title
    size_t titleLength; // characters of each long title
    // Every other text of the first cue and of the document that a window shows or prints is as long
    // as the title too: header fields, descriptions, the note, timing-notes event descriptions, team,
    // task and instrument names, a session name.
    bool everyText = false;
};

// The three documents the windows must show without stalling.
inline constexpr LongTextDocument OneLongTitle{"one title of 20,000 characters", 3, 1, 20'000};
inline constexpr LongTextDocument OneHugeTitle{"one title of 2,000,000 characters", 3, 1, 2'000'000};
inline constexpr LongTextDocument ManyLongTitles{"300 titles of 2,000 characters", 300, 300, 2'000};
// Every text of the document long, for the windows beyond the cue table.
inline constexpr LongTextDocument EveryTextLong{"every text of 20,000 characters", 3, 1, 20'000, true};
inline constexpr LongTextDocument EveryTextHuge{"every text of 2,000,000 characters", 3, 1, 2'000'000, true};

// Words of a few letters separated by spaces, exactly `length` characters long, different for each `seed`.
std::string longWords(size_t length, size_t seed);

// The document's file bytes. The models are emptied before and after.
std::string longTextDocumentBytes(const LongTextDocument& document);

} // namespace tavrine::testing
