/*
 * Connects the codec interface to the program-wide aTSL, which does the actual reading and writing
 * of archives. A decode parks its contents in a document object, and the models change only when
 * apply is called on it. Callers of current() get the archive codec unless another is installed.
 */
#include "document/ui/DocumentCodec.h"

#include "document/ArraysToSaveLoad.h"

namespace tavrine {

namespace {

class ArchiveDocument : public DecodedDocument {
public:
    explicit ArchiveDocument(ArchiveContents contents) : contents_(std::move(contents)) {}
    // Moves the contents out, so a decoded document is good for one apply.
    void apply() override { aTSL.apply(std::move(contents_)); }

private:
    ArchiveContents contents_;
};

// The document archive: a keyed archive whose root holds the header and cue rows, project management,
// instrumentation and timing notes.
class ArchiveDocumentCodec : public DocumentCodec {
public:
    DecodeResult decode(const std::string& bytes) const override {
        ArchiveReadResult read = aTSL.decode(bytes);
        if (!read.contents)
            return {nullptr, read.reason, {}};
        return {std::make_unique<ArchiveDocument>(std::move(*read.contents)), {}, std::move(read.notice)};
    }
    EncodeResult encode(const std::string& saveDate) const override {
        ArchiveWriteResult written = aTSL.encode(saveDate);
        // The fallback text matters because EncodeResult::ok() takes an empty reason for success.
        if (!written.bytes)
            return {{}, written.reason.empty() ? "The document could not be encoded." : written.reason};
        return {std::move(*written.bytes), {}};
    }
};

const DocumentCodec* installed = nullptr;
const ArchiveDocumentCodec archiveCodec;

} // namespace

const DocumentCodec& DocumentCodec::current() {
    return installed ? *installed : archiveCodec;
}

void DocumentCodec::setCurrent(const DocumentCodec* codec) {
    installed = codec;
}

DocumentDecoder decodingInto(DecodeResult& result, const DocumentCodec& codec) {
    // Both are captured by reference, so they must outlive the returned decoder.
    return [&result, &codec](const std::string& bytes) {
        result = codec.decode(bytes);
        return result.document != nullptr;
    };
}

} // namespace tavrine
