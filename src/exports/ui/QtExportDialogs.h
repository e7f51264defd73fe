#pragma once
// The export panels as Qt file dialogs. The MIDI exports' check box and the prefix field sit below the
// dialog's own controls, so the dialogs are Qt's own rather than the desktop's, which take no extra
// controls. The dialogs never ask about replacing a file: the export asks once it has added the
// extension, naming the file it then writes.

#include "exports/ExportDialogs.h"

namespace tavrine {

class QtExportDialogs : public ExportDialogs {
public:
    std::optional<SavePanelAnswer> runSavePanel(const SavePanelRequest& request) override;
    std::optional<FolderPanelAnswer> runFolderPanel(const FolderPanelRequest& request) override;
};

} // namespace tavrine
