#pragma once
// The desktop's own services: the file manager, the mail handler, the default viewer for a file.
// Each returns false when the desktop offers no way to do it, so the caller can say so.

#include <QString>

namespace tavrine::desktop {

// Shows the file selected in the file manager where the desktop supports it (the freedesktop
// FileManager1 interface), else opens the folder that holds it.
bool revealInFileManager(const QString& path);

// Opens a new message in the desktop's mail handler with the file attached.
bool composeMailWithAttachment(const QString& path, const QString& subject);

// Opens the file with the user's default application for its type.
bool openWithDefaultApplication(const QString& path);

} // namespace tavrine::desktop
