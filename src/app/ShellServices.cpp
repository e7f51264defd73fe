/*
 * Puts the desktop's panels and helpers behind virtual methods, with the base class itself as the
 * working implementation. Callers go through current(), which returns the object given to
 * setCurrent or, without one, the static default. The panels block until the user answers, while
 * the helper calls pass their failure callback on.
 */
#include "app/ShellServices.h"

#include "platform/ui/DesktopServices.h"
#include "platform/ui/FilePanels.h"
#include "platform/ui/QtAlertPresenter.h"

#include <QApplication>
#include <QFileDialog>

namespace tavrine {

namespace {
const QString kDocumentFilter = QStringLiteral("Tavrine documents (*.tavrine)");
ShellServices desktopServices;
// Not owned: whoever installs an object must keep it alive until another, or nullptr, is put in
// its place.
ShellServices* installed = nullptr;
} // namespace

std::optional<QString> ShellServices::askSavePath(const QString& suggestedPath) {
    filepanel::Panel dialog(QApplication::activeWindow(), QString(), suggestedPath, kDocumentFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("tavrine");
    ModalScope scope;
    // An accepted panel without a file name counts as cancelled, so callers never receive an empty
    // path.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFile().isEmpty())
        return std::nullopt;
    return dialog.chosenFile();
}

std::optional<QString> ShellServices::askOpenPath(const QString& folder) {
    ModalScope scope;
    // Unlike the save panel, this one also offers all files, so the path returned need not end in
    // ".tavrine".
    QString path = filepanel::chooseFileToOpen(QApplication::activeWindow(), QString(), folder,
                                               kDocumentFilter + ";;All files (*)");
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void ShellServices::revealInFileManager(const QString& path, Failed failed) {
    desktop::revealInFileManager(path, std::move(failed));
}

void ShellServices::composeMailWithAttachment(const QString& path, const QString& subject, Failed failed) {
    desktop::composeMailWithAttachment(path, subject, std::move(failed));
}

void ShellServices::openWithDefaultApplication(const QString& path, Failed failed) {
    desktop::openWithDefaultApplication(path, std::move(failed));
}

ShellServices& ShellServices::current() {
    return installed ? *installed : desktopServices;
}

void ShellServices::setCurrent(ShellServices* services) {
    installed = services;
}

} // namespace tavrine
