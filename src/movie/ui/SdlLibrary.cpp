/*
 * Fills a table of SDL function pointers by looking up each exported name in the library opened at
 * run time.
 */
#include "movie/ui/SdlLibrary.h"

#include "platform/SharedLibrary.h"

namespace tavrine {

namespace {

// The chain stops at the first name that fails, leaving later pointers unset, so the table is
// usable only on true.
bool resolveAll(SharedLibrary& library, SdlLibrary& f) {
    return library.resolve("SDL_WasInit", f.wasInit) &&
           library.resolve("SDL_InitSubSystem", f.initSubSystem) &&
           library.resolve("SDL_QuitSubSystem", f.quitSubSystem) &&
           library.resolve("SDL_GetError", f.getError) &&
           library.resolve("SDL_OpenAudioDevice", f.openAudioDevice) &&
           library.resolve("SDL_PauseAudioDevice", f.pauseAudioDevice) &&
           library.resolve("SDL_CloseAudioDevice", f.closeAudioDevice);
}

} // namespace

const SdlLibrary* SdlLibrary::load(const std::string& name, std::string& reason) {
    return openFunctionTable<SdlLibrary>(name, resolveAll, reason);
}

} // namespace tavrine
