#pragma once
// The document named on the command line, read and decoded on a thread of its own while the
// application starts (loading its libraries, connecting to the display, making its first window), so
// that opening it at launch does not wait for the whole of the file. Reading and decoding change nothing
// of the program: the models are replaced on the main thread when the launch opens the file, exactly as
// for a file read then. A launch that opens another file first reads that one itself.

#include "document/ui/DocumentCodec.h"

#include <QString>
#include <optional>
#include <thread>

namespace tavrine {

// Reads the file at `absolutePath` and decodes it; the reason names what failed, the read or the decode.
DecodeResult readDocument(const QString& absolutePath);

class DocumentPrefetch {
public:
    // Starts on the first argument that names a regular file (the application's own options start with
    // '-'); none when there is none or no thread can be had. Made before the QApplication.
    DocumentPrefetch(int argc, char** argv);
    // Waits for a read that was never taken.
    ~DocumentPrefetch();
    DocumentPrefetch(const DocumentPrefetch&) = delete;
    DocumentPrefetch& operator=(const DocumentPrefetch&) = delete;

    // The read of `absolutePath` when the launch's prefetch read that file and it has not been taken;
    // waits for it to finish. Nullopt otherwise: the caller reads the file itself.
    static std::optional<DecodeResult> take(const QString& absolutePath);

private:
    QString path_;
    DecodeResult result_;
    std::thread reading_;
    bool taken_ = false;
};

} // namespace tavrine
