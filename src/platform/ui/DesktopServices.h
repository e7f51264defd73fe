#pragma once
// The desktop's own services: the file manager, the mail handler, the default viewer for a file.
// Each starts the desktop's helper and returns at once; the window never waits for a helper. When the
// helper cannot be started, or ends reporting failure, `failed` runs on the main thread so the caller
// can say so. A helper that keeps running (a viewer started in the foreground) has done its job.

#include <QString>
#include <functional>

namespace tavrine::desktop {

using Failed = std::function<void()>;

// Shows the file selected in the file manager where the desktop supports it (the freedesktop
// FileManager1 interface), else opens the folder that holds it.
void revealInFileManager(const QString& path, Failed failed);

// Opens a new message in the desktop's mail handler with the file attached.
void composeMailWithAttachment(const QString& path, const QString& subject, Failed failed);

// Opens the file with the user's default application for its type.
void openWithDefaultApplication(const QString& path, Failed failed);

} // namespace tavrine::desktop
