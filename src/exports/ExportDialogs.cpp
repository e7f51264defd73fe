/*
 * Holds the one set of panels the exports ask through and turns their questions and failures into
 * alerts. A command gets a path from current(), then passes it to settleSavePath, which checks the
 * folder and asks before a file is replaced. Problems found on the way are shown by
 * reportExportProblem, so a caller that gets no path back only has to stop.
 */
#include "exports/ExportDialogs.h"

#include <filesystem>

#include "platform/TextNumbers.h"
#include "platform/Utf8.h"

namespace tavrine {

namespace {

// Gives the same answer as a user who cancels, so callers need no separate case for missing
// panels.
class CancellingDialogs : public ExportDialogs {
public:
    std::optional<SavePanelAnswer> runSavePanel(const SavePanelRequest&) override { return std::nullopt; }
    std::optional<FolderPanelAnswer> runFolderPanel(const FolderPanelRequest&) override {
        return std::nullopt;
    }
};

// Not owned: an installed object must outlive its use here or be taken out with
// setCurrent(nullptr).
ExportDialogs* installedDialogs = nullptr;

// An entry may itself be empty, which scripts a cancelled panel and is used up like any other. The
// answer is moved out before pop_front destroys its slot.
template <typename Answer> std::optional<Answer> next(std::deque<std::optional<Answer>>& answers) {
    if (answers.empty())
        return std::nullopt;
    std::optional<Answer> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

ExportDialogs& ExportDialogs::current() {
    if (installedDialogs)
        return *installedDialogs;
    static CancellingDialogs cancelling;
    return cancelling;
}

void ExportDialogs::setCurrent(ExportDialogs* dialogs) {
    installedDialogs = dialogs;
}

// The request is recorded before an answer is looked for, so a panel that ends up cancelled is
// remembered too. Save and folder answers wait in separate queues.
std::optional<SavePanelAnswer> ScriptedExportDialogs::runSavePanel(const SavePanelRequest& request) {
    savePanels_.push_back(request);
    return next(saves_);
}

std::optional<FolderPanelAnswer> ScriptedExportDialogs::runFolderPanel(const FolderPanelRequest& request) {
    folderPanels_.push_back(request);
    return next(folders_);
}

// Expects at least one name. Three names read “a”, “b” and “c”: a comma between them, but " and "
// before the last.
Alert replaceAlert(const std::vector<std::string>& existingNames) {
    Alert alert;
    if (existingNames.size() == 1) {
        alert.messageText = "\u201C" + existingNames.front() + "\u201D already exists in this location.";
        alert.informativeText = "Do you want to replace it?";
    } else {
        alert.messageText = text::integer(static_cast<int64_t>(existingNames.size())) +
                            " files already exist in this location.";
        std::string names;
        for (size_t i = 0; i < existingNames.size(); ++i)
            names += std::string(i == 0                          ? ""
                                 : i + 1 == existingNames.size() ? " and "
                                                                 : ", ") +
                     "\u201C" + existingNames[i] + "\u201D";
        alert.informativeText = "They are " + names + ". Do you want to replace them?";
    }
    // The order matters: settleSavePath takes button 0 as the consent to replace.
    alert.buttons = {"Replace", "Cancel"};
    alert.warning = true;
    return alert;
}

// True means an alert was shown, so callers can use the call itself as the condition for stopping.
bool reportExportProblem(const std::optional<ExportProblem>& problem) {
    if (!problem)
        return false;
    Alert alert{problem->message, problem->informative, {}};
    alert.warning = true;
    AlertPresenter::current().runAlert(alert);
    return true;
}

// The extension comes first, so that the folder check and the question about replacing concern the
// file that will be written.
std::optional<std::string> settleSavePath(const std::string& chosen, std::string_view extension) {
    const std::string path = withExportExtension(chosen, extension);
    const std::filesystem::path target(path);
    if (reportExportProblem(folderProblem(target.parent_path().string())))
        return std::nullopt;
    // With an error code the lookup doesn't throw; if it fails, the file counts as absent and no
    // question is asked.
    std::error_code error;
    if (std::filesystem::exists(target, error)) {
        // A name that is not UTF-8 is quoted as the panels take it typed: "\xFF" for such a byte.
        if (AlertPresenter::current().runAlert(replaceAlert({escapedUtf8(target.filename().string())})) != 0)
            return std::nullopt;
    }
    return path;
}

} // namespace tavrine
