#pragma once
// SDL 2, opened when the click track first starts instead of with the program. The types and constants
// come from SDL's own headers; the functions the audio output calls are resolved into this table.

#include <SDL.h>

#include <string>

namespace tavrine {

struct SdlLibrary {
    decltype(&SDL_WasInit) wasInit = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;

    // The library `name` with every function above, as `openFunctionTable` opens it.
    static const SdlLibrary* load(const std::string& name, std::string& reason);
};

} // namespace tavrine
