/*
 * Carries the document between the live models and the bytes of its file. Saving points one
 * ArchiveSource at the models' own fields and hands it to encodeDocument, which may refuse with a
 * reason. Reading runs the other way: the bytes are decoded into separate contents, and apply
 * moves these into the models only once decoding has succeeded.
 */
#include "document/ArraysToSaveLoad.h"

#include "instrumentation/InstrumentationArrays.h"
#include "projects/WorkFlowArrays.h"
#include "state/CueRow.h"
#include "state/HeaderRow.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

ArchiveWriteResult ArraysToSaveLoad::encode() const {
    return encodeBody(sOTO.fileArray);
}

ArchiveWriteResult ArraysToSaveLoad::encode(const std::string& saveDate) const {
    if (sOTO.fileArray.empty() || sOTO.fileArray.front().size() <= header::Date)
        return encodeBody(sOTO.fileArray);
    // The date goes into a copy of the rows, so the live header keeps its old date whether or not
    // encoding succeeds.
    TextRows body = sOTO.fileArray;
    body.front()[header::Date] = saveDate;
    return encodeBody(body);
}

ArchiveWriteResult ArraysToSaveLoad::encodeBody(const TextRows& fileArray) const {
    // Each of these first brings the per-cue version arrays to the number of cues.
    const TextRowListLists versionEvents = tNA.tnVersionEventsToSave();
    const TextRowLists versionInfo = tNA.tnVersionInfoToSave();
    const Texts active = tNA.activeTnVersionToSave();
    const TextRows names = tNA.tnVersionNamesToSave();
    // The source holds references, so the four version lists above must stay named locals that
    // live until encodeDocument returns.
    const ArchiveSource source{
        fileArray,
        wFA.teamArray,
        wFA.allQsTsksArray,
        wFA.mstrGlblTaskArray,
        wFA.justTsksArray,
        inA.mvInstArray,
        inA.mainArraysArr,
        inA.cstmArraysArr,
        inA.hasCstmOrderArr,
        inA.flatCstmHdrArrays,
        inA.ssnNmeArray,
        inA.whichOrderArr,
        inA.ovrDbSsns,
        tNA.qsEvntsArraysArray,
        tNA.pickupEvents,
        tNA.isTripletMeterCues,
        versionEvents,
        versionInfo,
        active,
        names,
    };
    ArchiveEncodeResult encoded = encodeDocument(source);
    return ArchiveWriteResult{std::move(encoded.bytes), std::move(encoded.reason)};
}

// Takes the contents by value so that each list can be moved into its model instead of copied.
void ArraysToSaveLoad::apply(ArchiveContents c) const {
    sOTO.fileArray = std::move(c.fileArray);
    wFA.teamArray = std::move(c.teamArray);
    wFA.allQsTsksArray = std::move(c.allQsTsksArray);
    wFA.mstrGlblTaskArray = std::move(c.mstrGlblTaskArray);
    wFA.justTsksArray = std::move(c.justTsksArray);
    inA.mvInstArray = std::move(c.mvInstArray);
    inA.mainArraysArr = std::move(c.mainArraysArr);
    inA.cstmArraysArr = std::move(c.cstmArraysArr);
    inA.hasCstmOrderArr = std::move(c.hasCstmOrderArr);
    inA.flatCstmHdrArrays = std::move(c.flatCstmHdrArrays);
    inA.ssnNmeArray = std::move(c.ssnNmeArray);
    inA.whichOrderArr = std::move(c.whichOrderArr);
    inA.ovrDbSsns = c.ovrDbSsns;
    // One id per cue row, starting at 1 because row 0 is the header: four rows give three ids, the
    // first from row 1. A row too short to hold an id adds an empty text, which keeps later ids at
    // their cue's position.
    std::vector<std::string> cueIds;
    for (size_t r = 1; r < sOTO.fileArray.size(); ++r)
        cueIds.push_back(sOTO.fileArray[r].size() > cue::CueId ? sOTO.fileArray[r][cue::CueId]
                                                               : std::string());
    wFA.documentRead(cueIds);
    inA.documentRead(cueIds);
    if (c.qsEvntsArraysArray)
        tNA.qsEvntsArraysArray = std::move(*c.qsEvntsArraysArray);
    tNA.pickupEvents = std::move(c.pickupEvents);
    tNA.isTripletMeterCues = std::move(c.isTripletMeterCues);
    // After the live rows: the loader sizes the version arrays to the cues just stored.
    tNA.loadTnVersions(std::move(c.tnVersionEvents), c.tnVersionInfo, c.activeTnVersion, c.tnVersionNames);
}

// Returns nullopt on success, otherwise the reason for the user, with the models left untouched.
std::optional<std::string> ArraysToSaveLoad::read(std::string_view bytes) const {
    ArchiveReadResult result = decode(bytes);
    if (!result.contents)
        return result.reason;
    apply(std::move(*result.contents));
    return std::nullopt;
}

} // namespace tavrine
