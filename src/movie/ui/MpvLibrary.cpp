/*
 * Fills the table of libmpv functions that the player and the file probe call through, and writes
 * the times they pass to mpv as text.
 */
#include "movie/ui/MpvLibrary.h"

#include "platform/SharedLibrary.h"

#include <charconv>

namespace tavrine {

namespace {

// The chain stops at the first name that does not resolve, leaving the later fields null. A field
// added to `MpvLibrary` needs its line here too: without one it stays null though the load
// succeeds.
bool resolveAll(SharedLibrary& library, MpvLibrary& f) {
    return library.resolve("mpv_create", f.create) &&
           library.resolve("mpv_set_option_string", f.setOptionString) &&
           library.resolve("mpv_initialize", f.initialize) &&
           library.resolve("mpv_terminate_destroy", f.terminateDestroy) &&
           library.resolve("mpv_error_string", f.errorString) &&
           library.resolve("mpv_observe_property", f.observeProperty) &&
           library.resolve("mpv_set_wakeup_callback", f.setWakeupCallback) &&
           library.resolve("mpv_command_async", f.commandAsync) &&
           library.resolve("mpv_command_ret", f.commandRet) && library.resolve("mpv_command", f.command) &&
           library.resolve("mpv_get_property", f.getProperty) &&
           library.resolve("mpv_free_node_contents", f.freeNodeContents) &&
           library.resolve("mpv_get_property_async", f.getPropertyAsync) &&
           library.resolve("mpv_set_property_async", f.setPropertyAsync) &&
           library.resolve("mpv_wait_event", f.waitEvent) &&
           library.resolve("mpv_render_context_create", f.renderContextCreate) &&
           library.resolve("mpv_render_context_set_update_callback", f.renderContextSetUpdateCallback) &&
           library.resolve("mpv_render_context_update", f.renderContextUpdate) &&
           library.resolve("mpv_render_context_render", f.renderContextRender) &&
           library.resolve("mpv_render_context_free", f.renderContextFree);
}

} // namespace

// On null the player puts `reason` into the message it reports as its failure.
const MpvLibrary* MpvLibrary::load(const std::string& name, std::string& reason) {
    return openFunctionTable<MpvLibrary>(name, resolveAll, reason);
}

// Fixed notation keeps small times free of an exponent: 0.00001 becomes "0.000010000", and frame
// 100 at 30 frames a second "3.333333333".
std::string mpvSecondsText(double seconds) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 9);
    // `to_chars` writes no terminating null, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
}

} // namespace tavrine
