#pragma once
// The document named on the command line, read and decoded on a thread of its own while the
// application starts (loading its libraries, connecting to the display, making its first window), so
// that opening it at launch does not wait for the whole of the file. The thread reads the file and
// decodes its bytes with the core alone: no Qt object, no program-wide model. The models are replaced
// on the main thread when the launch opens the file, exactly as for a file read then. A read that fails
// is not kept: the launch reads the file again itself, so its message is the one it always gives.

#include "document/ui/DocumentCodec.h"

#include <QString>
#include <optional>
#include <string>
#include <thread>

namespace tavrine {

// Reads the file at `absolutePath` and decodes it; the reason names what failed, the read or the decode.
DecodeResult readDocument(const QString& absolutePath);

class DocumentPrefetch {
public:
    // Starts on the first argument that names a regular file, unless it follows an option (an argument
    // starting with '-', which may take it as its value); none when there is none or no thread can be
    // had. Made before the QApplication, once the codec is the one the launch uses.
    DocumentPrefetch(int argc, char** argv);
    // Waits for a read that was never taken.
    ~DocumentPrefetch();
    DocumentPrefetch(const DocumentPrefetch&) = delete;
    DocumentPrefetch& operator=(const DocumentPrefetch&) = delete;

    // Whether the launch's prefetch is reading `absolutePath` and nobody has taken it yet.
    static bool pending(const QString& absolutePath);
    // The decode of `absolutePath` when the launch's prefetch read that file and it has not been taken;
    // waits for it to finish. Nullopt otherwise, or when the read failed: the caller reads the file.
    static std::optional<DecodeResult> take(const QString& absolutePath);

private:
    QString path_;
    std::string localPath_; // the file's name as the thread opened it
    std::optional<DecodeResult> result_;
    std::thread reading_;
    bool taken_ = false;
};

} // namespace tavrine
