// Arbitrary bytes as a sound clip: the mixer decodes what it can (WAV, OGG, MP3, FLAC) and refuses
// the rest with a reason; a decoded clip has a sane duration and frees cleanly.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/AudioDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using cocos2d::experimental::AudioDevice;
    static const bool open = AudioDevice::get().acquire(nullptr); // held for the whole process
    if (!open)
        std::abort();
    std::string error;
    auto* chunk = AudioDevice::get().decode(data, size, &error);
    if (!chunk) {
        if (error.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const double seconds = AudioDevice::get().duration(chunk);
    if (!std::isfinite(seconds) || seconds < 0)
        std::abort();
    AudioDevice::get().freeChunk(chunk);
    return 0;
}
