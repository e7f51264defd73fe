/*
 * Builds the click track on the first call and, when a window attaches, installs it and gives it a
 * notice that opens a message box there.
 */
#include "movie/ui/ClickTrackUi.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "movie/ui/SdlAudioOut.h"

namespace tavrine {

ClickTrack& clkTrk() {
    // Declared before the track built on it, so it is destroyed after it.
    static SdlAudioOut output;
    static ClickTrack track(output);
    return track;
}

void attachClickTrack(QWidget* movieWindow) {
    // Attaching again while `clkTrk` is installed goes on, to name the new window.
    if (ClickTrackControl::isInstalled() && &ClickTrackControl::current() != &clkTrk())
        return;
    ClickTrack& track = clkTrk();
    ClickTrackControl::setCurrent(&track);
    // Turns null when the window is destroyed, as the static track can outlive it.
    QPointer<QWidget> window(movieWindow);
    track.setNoOutputNotice([window](const std::string& reason) {
        if (!window)
            return;
        // Not modal: the movie plays on while the message is read.
        auto* box = new QMessageBox(QMessageBox::Warning, "Click Track",
                                    "The click track has no audio output.", QMessageBox::Ok, window);
        box->setInformativeText(QString::fromStdString(reason) + "\nThe movie plays without clicks.");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName("clickTrackNoOutput");
        box->setWindowModality(Qt::NonModal);
        box->show();
    });
}

} // namespace tavrine
