/*
 * Joins mpv's render API to a QOpenGLWidget. `createRenderContext`, reached from `initializeGL` or
 * `makeRenderContext`, needs the GL context current; it ties the widget to the player's mpv handle
 * and tells the player whether mpv accepted it. After that, mpv's update callback queues
 * `renderUpdate`, which schedules `paintGL` when a new frame waits. The render context is freed at
 * the player's call or in the destructor, whichever comes first.
 */
#include "movie/ui/MpvVideoWidget.h"

#include "movie/ui/MpvLibrary.h"
#include "movie/ui/MpvPlayer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>

namespace tavrine {

namespace {

// mpv looks up its GL functions through this while the render context is made, so without a
// current GL context every lookup gives nullptr.
void* procAddress(void* context, const char* name) {
    (void)context;
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    if (!gl)
        return nullptr;
    return reinterpret_cast<void*>(gl->getProcAddress(QByteArray(name)));
}

void onRenderUpdate(void* context) {
    // `renderUpdate` is found by name at run time, so it has to stay Q_INVOKABLE and keep its
    // name.
    QMetaObject::invokeMethod(static_cast<MpvVideoWidget*>(context), "renderUpdate", Qt::QueuedConnection);
}

} // namespace

MpvVideoWidget::MpvVideoWidget(MpvPlayer& player, QWidget* parent) : QOpenGLWidget(parent), player_(&player) {
    setMinimumSize(160, 90);
    // The render context goes before the player it draws for: the player frees it first.
    player.setRenderer(this);
}

MpvVideoWidget::~MpvVideoWidget() {
    freeRenderContext();
    if (player_)
        player_->setRenderer(nullptr);
}

void MpvVideoWidget::freeRenderContext() {
    if (!render_)
        return;
    makeCurrent();
    // The callback goes first, so that mpv cannot call it with this widget once the render context
    // is being freed.
    mpv_->renderContextSetUpdateCallback(render_, nullptr, nullptr);
    mpv_->renderContextFree(render_);
    render_ = nullptr;
    doneCurrent();
}

void MpvVideoWidget::initializeGL() {
    createRenderContext();
}

void MpvVideoWidget::makeRenderContext() {
    if (render_ || !isValid())
        return;
    makeCurrent();
    createRenderContext();
    doneCurrent();
}

void MpvVideoWidget::createRenderContext() {
    if (player_)
        player_->ensureStarted();
    if (render_ || !player_ || !player_->handle()) {
        if (!player_ || !player_->handle())
            glError_ = "The movie player is not running.";
        return;
    }
    mpv_ = player_->library();
    mpv_opengl_init_params glInit{procAddress, nullptr};
    int advanced = 1;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
                                 {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    const int status = mpv_->renderContextCreate(&render_, player_->handle(), params);
    if (status < 0) {
        render_ = nullptr;
        glError_ = QString::fromUtf8(mpv_->errorString(status));
        player_->rendererReady(false);
        return;
    }
    mpv_->renderContextSetUpdateCallback(render_, onRenderUpdate, this);
    // Told last: the player may now load a file it held back, and the update callback is already
    // there for its first frame.
    player_->rendererReady(true);
}

void MpvVideoWidget::showEvent(QShowEvent* event) {
    QOpenGLWidget::showEvent(event);
    // Where no GL context can be made, initializeGL never runs: the movie then plays without pictures
    // rather than waiting for a renderer that never comes.
    QTimer::singleShot(3000, this, [this] {
        if (!isValid() && player_) {
            glError_ = "No OpenGL context could be made for the movie picture.";
            player_->rendererReady(false);
        }
    });
}

void MpvVideoWidget::renderUpdate() {
    // Under advanced control mpv expects `renderContextUpdate` after each callback, frame or not.
    // A queued call may also arrive after `freeRenderContext`, when `render_` is null.
    if (render_ && (mpv_->renderContextUpdate(render_) & MPV_RENDER_UPDATE_FRAME))
        update();
}

void MpvVideoWidget::paintGL() {
    if (!render_) {
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // mpv draws in device pixels: a widget 640 wide at a ratio of 2 gives a target 1280 wide. The
    // framebuffer is asked for on each paint because QOpenGLWidget may replace it on a resize.
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * ratio),
                       static_cast<int>(height() * ratio), 0};
    // OpenGL's framebuffer starts at the bottom row, so the picture has to be turned over to stand
    // upright.
    int flipY = 1;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_->renderContextRender(render_, params);
    ++framesDrawn_;
}

} // namespace tavrine
