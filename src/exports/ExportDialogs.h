#pragma once
// The panels the export commands ask through, and the questions and reports every export shares.
//
// A save panel answers with the path as typed; the command adds the extension and only then asks about
// replacing, so the question names the file that is written. A folder panel answers with the folder, the
// file-name prefix as typed and the marker choice. The program shows file dialogs; tests script them.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AlertPresenter.h"
#include "platform/ExportFiles.h"

namespace tavrine {

// The check box of the MIDI exports; it is off whenever a panel opens.
inline const std::string markersCheckboxTitle = "Export Time Markers as Music Markers";

struct SavePanelRequest {
    std::string title;           // the dialog's window title
    std::string prompt;          // the accept button's title; empty: the dialog's own
    std::string suggestedName;   // empty: no name is preset
    std::string markersCheckbox; // empty: no check box
    bool operator==(const SavePanelRequest&) const = default;
};

struct SavePanelAnswer {
    std::string path;     // as chosen, before any extension is added
    bool markers = false; // the check box, when there is one
};

struct FolderPanelRequest {
    std::string title;
    std::string prompt;
    std::string prefixLabel;
    std::string prefix; // what the prefix field holds when the panel opens
    std::string markersCheckbox;
    bool operator==(const FolderPanelRequest&) const = default;
};

struct FolderPanelAnswer {
    std::string folder;
    std::string prefix; // as typed, blanks and all
    bool markers = false;
};

class ExportDialogs {
public:
    virtual ~ExportDialogs() = default;
    // None when the user cancels.
    virtual std::optional<SavePanelAnswer> runSavePanel(const SavePanelRequest& request) = 0;
    virtual std::optional<FolderPanelAnswer> runFolderPanel(const FolderPanelRequest& request) = 0;

    // The panels the exports use; without any installed every panel is cancelled, so nothing is written.
    static ExportDialogs& current();
    static void setCurrent(ExportDialogs* dialogs);
};

// Answers panels from a script, remembering every panel it was shown; a panel without an answer left is
// cancelled.
class ScriptedExportDialogs : public ExportDialogs {
public:
    std::optional<SavePanelAnswer> runSavePanel(const SavePanelRequest& request) override;
    std::optional<FolderPanelAnswer> runFolderPanel(const FolderPanelRequest& request) override;
    void answerSave(std::optional<SavePanelAnswer> answer) { saves_.push_back(std::move(answer)); }
    void answerFolder(std::optional<FolderPanelAnswer> answer) { folders_.push_back(std::move(answer)); }
    const std::vector<SavePanelRequest>& savePanels() const { return savePanels_; }
    const std::vector<FolderPanelRequest>& folderPanels() const { return folderPanels_; }
    size_t unusedAnswers() const { return saves_.size() + folders_.size(); }

private:
    std::deque<std::optional<SavePanelAnswer>> saves_;
    std::deque<std::optional<FolderPanelAnswer>> folders_;
    std::vector<SavePanelRequest> savePanels_;
    std::vector<FolderPanelRequest> folderPanels_;
};

// The question before existing files are replaced: one name between typographic quotes, or the count of
// several followed by each of their names; buttons "Replace" and "Cancel".
Alert replaceAlert(const std::vector<std::string>& existingNames);

// Shows `problem` as an alert; false when there is none.
bool reportExportProblem(const std::optional<ExportProblem>& problem);

// The path a save panel's choice is written to: `chosen` with `extension` added when it lacks it, once the
// folder is known to take files and, when the file exists, the user has agreed to replace it. None when
// the export ends here (the folder's problem has been shown, or the user kept the old file).
std::optional<std::string> settleSavePath(const std::string& chosen, std::string_view extension);

} // namespace tavrine
