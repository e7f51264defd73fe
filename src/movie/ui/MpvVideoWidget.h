#pragma once
// The movie picture: mpv's render API draws into this OpenGL widget. mpv's render-update callback only
// queues a repaint on the GUI thread. Drawing uses mpv's advanced control, so nothing on this thread may
// wait on mpv's core (the player asks for everything asynchronously). Without a GL context (no display, no GL
// driver) the widget stays black and says so in `glError()`.

#include <QOpenGLWidget>
#include <QPointer>
#include <QString>

struct mpv_render_context;

namespace tavrine {

class MpvPlayer;
struct MpvLibrary;

class MpvVideoWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    MpvVideoWidget(MpvPlayer& player, QWidget* parent = nullptr);
    ~MpvVideoWidget() override;

    bool hasRenderContext() const { return render_ != nullptr; }
    const QString& glError() const { return glError_; }
    // Frames drawn so far.
    int framesDrawn() const { return framesDrawn_; }

    Q_INVOKABLE void renderUpdate();
    // Lets go of mpv's render context; the player calls it before mpv goes.
    void freeRenderContext();
    // Makes the render context for the player's mpv where the widget has its GL context already (mpv
    // was started again for another movie); otherwise `initializeGL` makes it once the context exists.
    void makeRenderContext();

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent* event) override;

private:
    void createRenderContext();

    QPointer<MpvPlayer> player_;
    const MpvLibrary* mpv_ = nullptr; // the player's libmpv, while a render context exists
    mpv_render_context* render_ = nullptr;
    QString glError_;
    int framesDrawn_ = 0;
};

} // namespace tavrine
