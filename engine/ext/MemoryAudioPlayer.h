#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>

struct Mix_Chunk;

namespace cocos2d::ext {

// Plays clips handed over as encoded bytes (WAV, OGG, MP3, FLAC), for the client's own audio
// player. Clip ids start at 1 (0 = failure), instance ids at 1 (-1 = failure); neither counter is
// ever reset. Each play is an independent instance. Game thread only.
class MemoryAudioPlayer {
public:
    static MemoryAudioPlayer* getInstance();

    // Opens the audio output; false with a reason when it cannot (or when a failure is injected).
    bool activate(std::string* error);
    void deactivate();
    bool isActive() const { return _active; }

    unsigned load(const unsigned char* data, size_t size, std::string* error);
    double getDuration(unsigned clip) const;
    bool hasClip(unsigned clip) const { return _clips.count(clip) > 0; }
    // Stops the clip's instances and frees it.
    void unload(unsigned clip);

    int play(unsigned clip, bool loop, float volume);
    void pause(int instance);
    bool resume(int instance);
    void stop(int instance);
    void setVolume(int instance, float volume);

    bool isPlaying(int instance);
    bool isPaused(int instance) const;
    bool isLooping(int instance) const;
    float getVolume(int instance) const;
    double getCurrentTime(int instance) const;
    // Runs once on the game thread when a one-shot instance reaches its end.
    void setFinishCallback(int instance, std::function<void(int instance)> callback);

    // Interruptions (another application taking the audio) as the platform reports them.
    using InterruptionListener = std::function<void(bool began, bool shouldResume)>;
    void setInterruptionListener(InterruptionListener listener) { _interruptionListener = std::move(listener); }
    // Delivers an interruption on the next game-thread pass; how tests and desktop hooks raise one.
    void simulateInterruption(bool began, bool shouldResume);
    // Makes activate() fail with this text; empty restores normal activation.
    void setActivationFailure(const std::string& message) { _activationFailure = message; }

    // Stops and forgets everything and closes the output. Ids keep counting.
    void shutdown();

private:
    MemoryAudioPlayer() = default;
    void poll();

    struct Instance {
        int voice = -1;
        unsigned clip = 0;
        std::function<void(int)> onFinish;
        bool finishReported = false;
    };

    bool _open = false;
    bool _active = false;
    std::string _activationFailure;
    unsigned _nextClip = 1;
    int _nextInstance = 1;
    std::map<unsigned, Mix_Chunk*> _clips;
    std::map<int, Instance> _instances;
    InterruptionListener _interruptionListener;
};

} // namespace cocos2d::ext
