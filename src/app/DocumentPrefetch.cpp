#include "app/DocumentPrefetch.h"

#include "document/DocumentRead.h"
#include "document/ui/DocumentFiles.h"
#include "platform/ui/LocalFileNames.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace tavrine {

namespace {

// The launch's prefetch while main() keeps it; touched by the main thread only.
DocumentPrefetch* launchPrefetch = nullptr;

std::string localPath(const QString& path) {
    return bytesOfFileName(path).toStdString();
}

// Runs on the prefetch thread: standard C++ and the core only.
std::optional<DecodeResult> readAndDecode(const std::string& path, const DocumentCodec& codec) {
    try {
        DecodeResult decoded;
        if (readDocumentInto(path, MaxDocumentBytes, decodingInto(decoded, codec)))
            return std::nullopt; // the launch reads it again and says why
        return decoded;
    } catch (const std::bad_alloc&) {
        return std::nullopt; // the launch tries again, as it would have without the thread
    }
}

} // namespace

DecodeResult readDocument(const QString& absolutePath) {
    DecodeResult decoded;
    const FileResult read = readDocumentInto(absolutePath, decodingInto(decoded));
    if (!read.ok)
        decoded.reason = read.reason.toStdString();
    return decoded;
}

DocumentPrefetch::DocumentPrefetch(int argc, char** argv) {
    for (int i = 1; i < argc && path_.isEmpty(); ++i) {
        if (argv[i][0] == '-' || argv[i - 1][0] == '-')
            continue;
        // The path exactly as the launch will name it when it opens the file.
        const QString name = absoluteFileName(fileNameFromBytes(argv[i]));
        std::error_code error;
        if (std::filesystem::is_regular_file(localPath(name), error))
            path_ = name;
    }
    if (path_.isEmpty())
        return;
    localPath_ = localPath(path_);
    try {
        reading_ = std::thread([this, path = localPath_, codec = &DocumentCodec::current()] {
            result_ = readAndDecode(path, *codec);
        });
    } catch (const std::system_error&) {
        path_.clear(); // no thread: the launch reads the file itself
        return;
    }
    launchPrefetch = this;
}

DocumentPrefetch::~DocumentPrefetch() {
    if (reading_.joinable())
        reading_.join();
    if (launchPrefetch == this)
        launchPrefetch = nullptr;
}

bool DocumentPrefetch::pending(const QString& absolutePath) {
    const DocumentPrefetch* prefetch = launchPrefetch;
    return prefetch && !prefetch->taken_ && prefetch->path_ == absolutePath;
}

std::optional<DecodeResult> DocumentPrefetch::take(const QString& absolutePath) {
    if (!pending(absolutePath))
        return std::nullopt;
    DocumentPrefetch* prefetch = launchPrefetch;
    prefetch->reading_.join();
    prefetch->taken_ = true;
    // The same name must reach the same file the launch would open.
    if (localPath(absolutePath) != prefetch->localPath_)
        return std::nullopt;
    return std::move(prefetch->result_);
}

} // namespace tavrine
