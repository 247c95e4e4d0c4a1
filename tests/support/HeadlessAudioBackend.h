// A test double for the audio backend: tests link it from tests/support, the client never does.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/audio/AudioBackend.h"

namespace qarn::audio {

// A silent backend that records what was decoded and started, and lets a test script the
// platform: activation and decode failures, voices that end or are stopped by the system, and
// interruptions. Any non-empty bytes decode to a one-second sound unless scripted otherwise.
class HeadlessAudioBackend : public AudioBackend {
public:
    struct Voice {
        unsigned sound = 0;
        std::string bytes; // the clip's bytes, so tests can tell clips apart
        bool loop = false;
        float volume = 0.0f;
        bool playing = false;
        bool paused = false;
        bool stopped = false;
    };

    // Scripting.
    void failActivation(std::optional<std::string> message) { _activationFailure = std::move(message); }
    void setUndecodable(const std::string& bytes, const std::string& message) { _undecodable[bytes] = message; }
    void setDuration(const std::string& bytes, double seconds) { _durations[bytes] = seconds; }
    void failStarts(bool fail) { _failStarts = fail; }
    // A one-shot reaching its end: no longer playing, still known.
    void finish(int voice);
    // The system stopping a voice by itself (as it may when an interruption begins).
    void systemStop(int voice) { finish(voice); }
    // Delivers an interruption to the observer, as the platform would on the game thread.
    void interrupt(bool began, bool shouldResume);

    // Records.
    bool active() const { return _active; }
    bool observing() const { return static_cast<bool>(_handler); }
    int activations() const { return _activations; }
    int deactivations() const { return _deactivations; }
    int closes() const { return _closes; }
    // Bytes of every successful decode, in order.
    const std::vector<std::string>& decoded() const { return _decoded; }
    // Bytes of every sound still held (decoded and not discarded).
    std::vector<std::string> heldSounds() const;
    const Voice* voice(int id) const;
    // Ids of every voice started, in order (stopped ones included).
    std::vector<int> voices() const;
    // Voices of these bytes that are not stopped.
    std::vector<int> liveVoicesOf(const std::string& bytes) const;
    // The newest voice of these bytes, or null.
    const Voice* lastVoiceOf(const std::string& bytes) const;

    bool activateSession(std::string* error) override;
    void deactivateSession() override;
    unsigned prepareSound(const unsigned char* data, size_t size, double* duration, std::string* error) override;
    void discardSound(unsigned sound) override;
    int startVoice(unsigned sound, bool loop, float volume) override;
    void pauseVoice(int voice) override;
    bool playVoice(int voice) override;
    void stopVoice(int voice) override;
    void setVoiceVolume(int voice, float volume) override;
    bool isVoicePlaying(int voice) override;
    bool loopsForever(int voice) override;
    void observeInterruptions(InterruptionHandler handler) override;
    void close() override;

private:
    std::optional<std::string> _activationFailure;
    std::map<std::string, std::string> _undecodable;
    std::map<std::string, double> _durations;
    bool _failStarts = false;
    bool _active = false;
    int _activations = 0;
    int _deactivations = 0;
    int _closes = 0;
    unsigned _nextSound = 1;
    int _nextVoice = 1;
    std::map<unsigned, std::string> _sounds;
    std::map<int, Voice> _voices;
    std::vector<std::string> _decoded;
    InterruptionHandler _handler;
};

} // namespace qarn::audio
