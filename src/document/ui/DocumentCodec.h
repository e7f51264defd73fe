#pragma once
// Moves a document's data between file bytes and the program-wide models. Decoding builds fresh
// values and changes nothing of the program; only `apply` of a successful decode replaces the models,
// so a file that cannot be read leaves the open document exactly as it was.

#include <memory>
#include <string>

#include "document/DocumentRead.h"

namespace tavrine {

class DecodedDocument {
public:
    virtual ~DecodedDocument() = default;
    // Replaces the program-wide models with the decoded values.
    virtual void apply() = 0;
};

struct DecodeResult {
    std::unique_ptr<DecodedDocument> document; // null when decoding failed
    std::string reason;                        // why it failed, for the alert
    std::string notice;                        // what was left out of a document that was read
};

struct EncodeResult {
    std::string bytes;
    std::string reason; // non-empty when encoding failed
    bool ok() const { return reason.empty(); }
};

class DocumentCodec {
public:
    virtual ~DocumentCodec() = default;
    virtual DecodeResult decode(const std::string& bytes) const = 0;
    // Reads the models as they are now, with `saveDate` as the header's date in the bytes only.
    virtual EncodeResult encode(const std::string& saveDate) const = 0;

    // The document archive's codec unless a test installed another.
    static const DocumentCodec& current();
    static void setCurrent(const DocumentCodec* codec); // nullptr puts the archive's back
};

// A decoder for readDocumentInto that decodes with `codec` into `result`, and takes the document when it
// was decoded.
DocumentDecoder decodingInto(DecodeResult& result, const DocumentCodec& codec = DocumentCodec::current());

} // namespace tavrine
