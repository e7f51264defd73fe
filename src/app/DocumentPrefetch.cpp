#include "app/DocumentPrefetch.h"

#include "document/ui/DocumentFiles.h"

#include <QFileInfo>
#include <system_error>

namespace tavrine {

namespace {
// The launch's prefetch while main() keeps it; touched by the main thread only.
DocumentPrefetch* launchPrefetch = nullptr;
} // namespace

DecodeResult readDocument(const QString& absolutePath) {
    std::string bytes;
    const FileResult read = readDocumentBytes(absolutePath, bytes);
    if (!read.ok) {
        DecodeResult failed;
        failed.reason = read.reason.toStdString();
        return failed;
    }
    return DocumentCodec::current().decode(bytes);
}

DocumentPrefetch::DocumentPrefetch(int argc, char** argv) {
    for (int i = 1; i < argc && path_.isEmpty(); ++i) {
        if (argv[i][0] == '-')
            continue;
        // The path exactly as the launch will name it when it opens the file.
        const QFileInfo file(QString::fromLocal8Bit(argv[i]));
        if (file.isFile())
            path_ = file.absoluteFilePath();
    }
    if (path_.isEmpty())
        return;
    try {
        reading_ = std::thread([this, path = path_] { result_ = readDocument(path); });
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

std::optional<DecodeResult> DocumentPrefetch::take(const QString& absolutePath) {
    DocumentPrefetch* prefetch = launchPrefetch;
    if (!prefetch || prefetch->taken_ || prefetch->path_ != absolutePath)
        return std::nullopt;
    prefetch->reading_.join();
    prefetch->taken_ = true;
    return std::move(prefetch->result_);
}

} // namespace tavrine
