// The stored versions as the four string-array values of the document archive, and back.

#include <climits>
#include <iostream>

#include "platform/Log.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

namespace {

// Version numbers that the store can count on: from 1, with room for the next number.
bool isUsableNumber(int64_t n) {
    // Zero fails too: in the list of live numbers it stands for no live version.
    return n >= 1 && n < INT_MAX;
}

// Takes the rows over when the version is kept: a document's versions can hold tens of thousands.
std::optional<TnVersion> versionFromArchive(std::vector<std::vector<std::string>>& events,
                                            const std::vector<std::string>& info, bool& badNumber) {
    // info holds the number, the triplet flag and, for a version with a pickup, its cells. With
    // fewer than two strings this version alone is skipped.
    if (info.size() < 2)
        return std::nullopt;
    auto number = text::parseInt(info[0]);
    if (!number)
        return std::nullopt;
    // The range is tested on the parsed value, before the cast to int. A number that reads but is
    // out of range raises badNumber, which costs the cue all its stored versions; an unreadable
    // one costs just this version.
    if (!isUsableNumber(*number)) {
        badNumber = true;
        return std::nullopt;
    }
    TnVersion version{static_cast<int>(*number), std::move(events), std::nullopt, info[1] == "1"};
    // Strings 2 to 11 are the pickup row. A shorter tail leaves the version without a pickup, and
    // strings after it are ignored.
    if (info.size() >= 2 + tn::CellCount)
        version.pickup = TnEventRow(info.begin() + 2, info.begin() + 2 + tn::CellCount);
    // Rows are still unpadded here, so the size is tested before Type and Meter are touched.
    for (auto& row : version.events) {
        if (row.size() >= tn::CellCount && row[tn::Type] == "T")
            row[tn::Meter].clear();
        // A short row from a file would send every later reader of the live rows past its end once
        // the version is selected.
        tnstore::padRow(row);
    }
    return version;
}

std::map<int, std::string> namesFromArchive(const std::vector<std::string>& pairs) {
    std::map<int, std::string> names;
    // Numbers and names alternate, so {"1", "A", "2"} gives 1 = A and the unpaired 2 is left out.
    // For a repeated number the later name wins.
    for (size_t p = 0; p + 1 < pairs.size(); p += 2) {
        auto number = text::parseInt(pairs[p]);
        if (number && *number >= INT_MIN && *number <= INT_MAX && !pairs[p + 1].empty())
            names[static_cast<int>(*number)] = pairs[p + 1];
    }
    return names;
}

void rejectVersions(size_t c, const char* why) {
    logLine(logcat::timingNotes,
            "⚠️ Timing-notes versions of cue " + std::to_string(c) + " not loaded: " + why);
}

} // namespace

void TimingNotesArrays::clearAllTnVersions() {
    // All three are indexed by the same cue, so they go together. They are left at length zero and
    // need sizeTnVersionArrays before the next indexing.
    tnVersions.clear();
    activeTnVersion.clear();
    tnVersionNames.clear();
}

std::vector<std::vector<std::vector<std::vector<std::string>>>> TimingNotesArrays::tnVersionEventsToSave() {
    sizeTnVersionArrays();
    std::vector<std::vector<std::vector<std::vector<std::string>>>> out;
    for (const auto& versions : tnVersions) {
        auto& cueOut = out.emplace_back();
        for (const auto& version : versions)
            cueOut.push_back(version.events);
    }
    return out;
}

std::vector<std::vector<std::vector<std::string>>> TimingNotesArrays::tnVersionInfoToSave() {
    sizeTnVersionArrays();
    std::vector<std::vector<std::vector<std::string>>> out;
    for (const auto& versions : tnVersions) {
        auto& cueOut = out.emplace_back();
        for (const auto& version : versions) {
            // Two strings without a pickup, twelve with one: versionFromArchive tells the cases
            // apart by this length.
            std::vector<std::string> info{text::integer(version.number), version.isTriplet ? "1" : "0"};
            if (version.pickup) {
                // The reader takes exactly ten strings; a short row would lose the pickup bar.
                TnEventRow pickup = *version.pickup;
                pickup.resize(tn::CellCount);
                info.insert(info.end(), pickup.begin(), pickup.end());
            }
            cueOut.push_back(std::move(info));
        }
    }
    return out;
}

std::vector<std::string> TimingNotesArrays::activeTnVersionToSave() {
    sizeTnVersionArrays();
    std::vector<std::string> out;
    for (int active : activeTnVersion)
        out.push_back(text::integer(active));
    return out;
}

std::vector<std::vector<std::string>> TimingNotesArrays::tnVersionNamesToSave() {
    sizeTnVersionArrays();
    std::vector<std::vector<std::string>> out;
    for (const auto& names : tnVersionNames) {
        auto& cueOut = out.emplace_back();
        for (const auto& [number, name] : names) {
            cueOut.push_back(text::integer(number));
            cueOut.push_back(name);
        }
    }
    return out;
}

void TimingNotesArrays::loadTnVersions(
    std::optional<std::vector<std::vector<std::vector<std::vector<std::string>>>>> events,
    const std::optional<std::vector<std::vector<std::vector<std::string>>>>& info,
    const std::optional<std::vector<std::string>>& active,
    const std::optional<std::vector<std::vector<std::string>>>& names) {
    clearAllTnVersions();
    sizeTnVersionArrays();
    if (!events || !info)
        return;
    // Remembers the cues whose versions were turned down, so that the later steps give them no
    // live number and no names.
    std::vector<bool> rejected(tnVersions.size(), false);
    for (size_t c = 0; c < tnVersions.size() && c < events->size() && c < info->size(); ++c) {
        bool badNumber = false;
        std::vector<TnVersion> versions;
        // Events and info are paired by position, and an entry without a partner is left out. The
        // rows are moved out of the by-value events argument.
        for (size_t v = 0; v < (*events)[c].size() && v < (*info)[c].size(); ++v)
            if (auto version = versionFromArchive((*events)[c][v], (*info)[c][v], badNumber))
                versions.push_back(std::move(*version));
        if (badNumber) {
            rejectVersions(c, "a version number is out of range");
            rejected[c] = true;
            continue;
        }
        tnVersions[c] = std::move(versions);
    }
    if (active)
        for (size_t c = 0; c < activeTnVersion.size() && c < active->size(); ++c) {
            // An unreadable live number becomes 0, the same as none, and the next loop can then
            // supply one.
            auto number = text::parseInt((*active)[c]).value_or(0);
            if (number != 0 && !isUsableNumber(number)) {
                rejectVersions(c, "the live version number is out of range");
                rejected[c] = true;
                tnVersions[c].clear();
                number = 0;
            }
            activeTnVersion[c] = rejected[c] ? 0 : static_cast<int>(number);
        }
    // A cue with 1 and 3 stored but no live number gets 4. With 2147483646 stored, the next number
    // is out of range and the cue loses its versions instead.
    for (size_t c = 0; c < activeTnVersion.size(); ++c) {
        if (activeTnVersion[c] != 0 || tnVersions[c].empty())
            continue;
        int highest = 0;
        for (const auto& version : tnVersions[c])
            highest = std::max(highest, version.number);
        if (!isUsableNumber(int64_t{highest} + 1)) {
            rejectVersions(c, "no version number is left for the live version");
            rejected[c] = true;
            tnVersions[c].clear();
            continue;
        }
        activeTnVersion[c] = highest + 1;
    }
    // Names come last because each loop above can still reject a cue.
    if (names)
        for (size_t c = 0; c < tnVersionNames.size() && c < names->size(); ++c)
            if (!rejected[c])
                tnVersionNames[c] = namesFromArchive((*names)[c]);
}

} // namespace tavrine
