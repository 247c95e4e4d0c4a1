/* SDL_mixer loses memory when it refuses undecodable bytes, even when it frees the source
 * (freesrc = 1): LeakSanitizer reports it after a full shutdown. */
#include <SDL.h>
#include <SDL_mixer.h>

int main(void)
{
    static const char junk[] = "not a sound at all, just bytes";
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        return 1;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(junk, sizeof junk), 1);
    if (chunk)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    return chunk ? 1 : 0;
}
