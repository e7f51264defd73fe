#pragma once
// libmpv, opened with the first movie instead of with the program: it brings in most of the libraries
// the program would otherwise load at start (codecs, filters, audio servers, Vulkan, VA-API). The types
// and constants come from libmpv's own headers; the functions the player and its picture call are
// resolved into this table.

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <string>

namespace tavrine {

struct MpvLibrary {
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_set_option_string) setOptionString = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&mpv_error_string) errorString = nullptr;
    decltype(&mpv_observe_property) observeProperty = nullptr;
    decltype(&mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&mpv_command_async) commandAsync = nullptr;
    decltype(&mpv_command_ret) commandRet = nullptr;
    decltype(&mpv_command) command = nullptr;
    decltype(&mpv_get_property) getProperty = nullptr;
    decltype(&mpv_free_node_contents) freeNodeContents = nullptr;
    decltype(&mpv_get_property_async) getPropertyAsync = nullptr;
    decltype(&mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&mpv_wait_event) waitEvent = nullptr;
    decltype(&mpv_render_context_create) renderContextCreate = nullptr;
    decltype(&mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
    decltype(&mpv_render_context_update) renderContextUpdate = nullptr;
    decltype(&mpv_render_context_render) renderContextRender = nullptr;
    decltype(&mpv_render_context_free) renderContextFree = nullptr;

    // The library `name` with every function above, as `openFunctionTable` opens it.
    static const MpvLibrary* load(const std::string& name, std::string& reason);
};

// A time as mpv's commands and options take it: seconds with nine decimals and a point, whatever the
// locale, so that a seek names the frame it means.
std::string mpvSecondsText(double seconds);

} // namespace tavrine
