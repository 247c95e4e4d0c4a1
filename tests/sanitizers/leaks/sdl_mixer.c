/* SDL_mixer 2.6 refuses a short undecodable input without closing its source, even when told to
 * (freesrc = 1): LeakSanitizer reports the 72-byte SDL_RWops after a full shutdown. The engine
 * closes the source itself (engine/audio/AudioDevice.cpp), so no suppression is needed. */
#include <SDL.h>
#include <SDL_mixer.h>

int main(void)
{
    static const char junk[] = "garbage";
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        return 1;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(junk, sizeof junk - 1), 1);
    if (chunk)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    return chunk ? 1 : 0;
}
