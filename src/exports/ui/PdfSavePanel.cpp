/*
 * Runs the whole PDF export dialogue: pick a file, complete its name, confirm a replacement, then
 * call the writer passed in. The steps depend on that order, because the existence check must see
 * the final name. Cancelling at either question returns without writing.
 */
#include "exports/ui/PdfSavePanel.h"

#include "platform/AlertPresenter.h"
#include "platform/ExportFiles.h"
#include "platform/ui/FilePanels.h"
#include "platform/ui/LocalFileNames.h"
#include "platform/ui/SavePanelFolders.h"

#include <QFileDialog>

namespace tavrine {

void exportPdfWithSavePanel(QWidget* parent, const QString& title, const std::string& suggestedName,
                            const std::function<bool(const QString& path)>& write) {
    filepanel::Panel dialog(parent, title, QString(), "PDF (*.pdf)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.startAt(savepanel::startFolder(title) + '/' + QString::fromStdString(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFile().isEmpty())
        return;
    QString path = dialog.chosenFile();
    // Remembered as soon as a name is chosen, so the folder is kept even if the replacement is
    // then refused.
    savepanel::rememberFile(title, path);
    // "cues" becomes "cues.pdf", while "cues.PDF" stays as typed.
    if (!path.endsWith(".pdf", Qt::CaseInsensitive))
        path += ".pdf";
    if (fileExists(path)) {
        Alert replace{"\u201C" + shownFileNameUtf8(path.section('/', -1)) + "\u201D already exists.",
                      "Do you want to replace it?",
                      {"Replace", "Cancel"}};
        replace.windowModal = true;
        replace.warning = true;
        // The answer is the index of the button, so 0 is "Replace" and anything else leaves the
        // file alone.
        if (AlertPresenter::current().runAlert(replace) != 0)
            return;
    }
    if (!write(path))
        AlertPresenter::current().runAlert(
            Alert{"The PDF couldn\u2019t be written.",
                  "Check that the folder can be written to and has room; any file "
                  "already there was left as it was.",
                  {}});
}

} // namespace tavrine
