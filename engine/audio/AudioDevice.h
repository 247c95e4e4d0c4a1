#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace cocos2d::experimental {

// The one SDL_mixer output shared by AudioEngine and the in-memory player: decoding, voices on
// mixer channels and a per-frame poll that notices voices which ended. Falls back to SDL's dummy
// driver when no sound device can be opened. Game thread only.
class AudioDevice {
public:
    static AudioDevice& get();

    // Opened while at least one user holds it.
    bool acquire(std::string* error);
    void release();
    bool isOpen() const { return _users > 0; }

    // Decodes a whole clip (WAV, OGG, MP3, FLAC) into memory; null with a reason on failure.
    Mix_Chunk* decode(const unsigned char* bytes, size_t size, std::string* error);
    void freeChunk(Mix_Chunk* chunk);
    double duration(const Mix_Chunk* chunk) const;

    // Voice ids are positive; -1 when the clip could not start.
    int start(Mix_Chunk* chunk, bool loop, float volume);
    void pause(int voice);
    void resume(int voice);
    void stop(int voice);
    void setVolume(int voice, float volume);
    void setLoop(int voice, bool loop);

    bool exists(int voice) const { return _voices.count(voice) > 0; }
    bool isPaused(int voice) const;
    bool isLoop(int voice) const;
    float volume(int voice) const;
    // Sounding right now (not paused, not ended).
    bool isSounding(int voice);
    // Ended by itself; the voice stays known until stopped.
    bool hasEnded(int voice);
    double elapsed(int voice) const;
    std::vector<int> voicesOf(const Mix_Chunk* chunk) const;

    // Called every frame while the device is open.
    void addPoller(void* owner, std::function<void()> poll);
    void removePoller(void* owner);

private:
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        bool loop = false;
        bool paused = false;
        bool ended = false;
        float volume = 1.0f;
        std::chrono::steady_clock::time_point started;
        std::chrono::steady_clock::time_point pausedAt;
        std::chrono::steady_clock::duration pausedFor{};
    };

    AudioDevice() = default;
    void tick();
    void refresh(Voice& v);

    int _users = 0;
    int _frequency = 0;
    int _channels = 0;
    int _bytesPerSample = 2;
    int _nextVoice = 1;
    std::map<int, Voice> _voices;
    std::map<void*, std::function<void()>> _pollers;
};

} // namespace cocos2d::experimental
