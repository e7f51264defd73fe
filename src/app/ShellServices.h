#pragma once
// What the shell asks of the desktop and of the user through panels: file choosers, the file manager,
// the mail handler, the default viewer. The application uses the desktop's; tests install their own.

#include <QString>
#include <functional>
#include <optional>

namespace tavrine {

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // The save panel, starting at `suggestedPath`; none when the user cancels. The document extension
    // is added before the panel asks about replacing an existing file.
    virtual std::optional<QString> askSavePath(const QString& suggestedPath);
    // The open panel for documents; none when the user cancels.
    virtual std::optional<QString> askOpenPath(const QString& folder);

    // The desktop's helpers start without blocking the window; `failed` runs later when a helper
    // cannot start or reports failure.
    using Failed = std::function<void()>;
    virtual void revealInFileManager(const QString& path, Failed failed);
    virtual void composeMailWithAttachment(const QString& path, const QString& subject, Failed failed);
    virtual void openWithDefaultApplication(const QString& path, Failed failed);

    static ShellServices& current();
    static void setCurrent(ShellServices* services); // nullptr puts the desktop's back
};

} // namespace tavrine
