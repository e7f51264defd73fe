#include "document/ui/DocumentCodec.h"

namespace tavrine {

namespace {
const DocumentCodec* installed = nullptr;

// Until the archive is wired in: refuses plainly rather than writing anything.
class NoArchiveCodec : public DocumentCodec {
public:
    DecodeResult decode(const std::string&) const override { return {nullptr, "No document reader."}; }
    EncodeResult encode() const override { return {{}, "No document writer."}; }
};
const NoArchiveCodec archiveCodec;
} // namespace

const DocumentCodec& DocumentCodec::current() {
    return installed ? *installed : archiveCodec;
}

void DocumentCodec::setCurrent(const DocumentCodec* codec) {
    installed = codec;
}

} // namespace tavrine
