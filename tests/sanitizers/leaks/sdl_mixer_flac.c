/* SDL_mixer 2.6 loses a FLAC input's audio stream when the input fails after its STREAMINFO block:
 * the block's callback makes the stream, and the failing load frees the decoder but not the
 * stream. LeakSanitizer reports it (some 178 KB) after a full shutdown. The input: "fLaC", a
 * STREAMINFO header that declares 64 bytes, then 63 bytes and the end. The engine decodes clips
 * as this does, closing the source itself (engine/audio/AudioDevice.cpp). */
#include <SDL.h>
#include <SDL_mixer.h>

int main(void)
{
    unsigned char input[75] = {'f', 'L', 'a', 'C', 0x00, 0x00, 0x00, 0x40, 0x1f};
    for (int i = 15; i < 74; ++i)
        input[i] = 'o';
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        return 1;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    SDL_RWops* source = SDL_RWFromConstMem(input, sizeof input);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 0);
    SDL_RWclose(source);
    if (chunk)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    return chunk ? 1 : 0;
}
