/*
 * Plays decoded clips through the shared AudioDevice and gives callers stable ids instead of
 * chunks and voices. load() opens the output if needed and stores a chunk under a clip id; play()
 * starts a voice for it and stores that under an instance id, which the other controls look up.
 * Once the output is open, the device's poller drives poll(), which reports finished instances.
 * Unknown ids are tolerated throughout and give a neutral result such as false, 0 or -1.
 */
#include "ext/MemoryAudioPlayer.h"

#include <vector>

#include "audio/AudioDevice.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace cocos2d::ext {

using experimental::AudioDevice;

MemoryAudioPlayer* MemoryAudioPlayer::getInstance()
{
    static MemoryAudioPlayer player;
    return &player;
}

bool MemoryAudioPlayer::activate(std::string* error)
{
    // An injected failure wins even when the output is already open.
    if (!_activationFailure.empty()) {
        if (error)
            *error = _activationFailure;
        return false;
    }
    // The device is acquired once however often this is called, which matches the single release
    // in shutdown().
    if (!_open) {
        if (!AudioDevice::get().acquire(error))
            return false;
        AudioDevice::get().addPoller(this, [this] { poll(); });
        _open = true;
    }
    _active = true;
    return true;
}

// Only the flag changes: the output stays open, voices go on, and play() still works because it
// checks _open.
void MemoryAudioPlayer::deactivate() { _active = false; }

unsigned MemoryAudioPlayer::load(const unsigned char* data, size_t size, std::string* error)
{
    // Missing data returns 0 without filling in error, unlike the failures further down.
    if (!data || size == 0)
        return 0;
    // Loading therefore also marks the player active again after a deactivate().
    if (!activate(error))
        return 0;
    Mix_Chunk* chunk = AudioDevice::get().decode(data, size, error);
    if (!chunk)
        return 0;
    const unsigned id = _nextClip++;
    _clips[id] = chunk;
    return id;
}

double MemoryAudioPlayer::getDuration(unsigned clip) const
{
    auto it = _clips.find(clip);
    return it == _clips.end() ? 0.0 : AudioDevice::get().duration(it->second);
}

void MemoryAudioPlayer::unload(unsigned clip)
{
    auto it = _clips.find(clip);
    if (it == _clips.end())
        return;
    // The ids are collected first because stop() erases from _instances, which would invalidate
    // the iterator of a running loop. Voices have to stop before the chunk they play from is
    // freed.
    std::vector<int> ids;
    for (const auto& [id, instance] : _instances)
        if (instance.clip == clip)
            ids.push_back(id);
    for (int id : ids)
        stop(id);
    AudioDevice::get().freeChunk(it->second);
    _clips.erase(it);
}

int MemoryAudioPlayer::play(unsigned clip, bool loop, float volume)
{
    auto it = _clips.find(clip);
    // play() does not open the output itself; a successful activate() or load() must come first.
    if (it == _clips.end() || !_open)
        return -1;
    const int voice = AudioDevice::get().start(it->second, loop, volume);
    if (voice < 0)
        return -1;
    const int id = _nextInstance++;
    _instances[id] = Instance{voice, clip, nullptr, false};
    return id;
}

void MemoryAudioPlayer::pause(int instance)
{
    auto it = _instances.find(instance);
    if (it != _instances.end())
        AudioDevice::get().pause(it->second.voice);
}

// True only if the instance was paused and has now been resumed; a playing or ended one gives
// false.
bool MemoryAudioPlayer::resume(int instance)
{
    auto it = _instances.find(instance);
    if (it == _instances.end() || !AudioDevice::get().isPaused(it->second.voice))
        return false;
    AudioDevice::get().resume(it->second.voice);
    return true;
}

// Erasing the instance also drops its finish callback, so stopping before the end is not reported
// as a finish.
void MemoryAudioPlayer::stop(int instance)
{
    auto it = _instances.find(instance);
    if (it == _instances.end())
        return;
    AudioDevice::get().stop(it->second.voice);
    _instances.erase(it);
}

void MemoryAudioPlayer::setVolume(int instance, float volume)
{
    auto it = _instances.find(instance);
    if (it != _instances.end())
        AudioDevice::get().setVolume(it->second.voice, volume);
}

bool MemoryAudioPlayer::isPlaying(int instance)
{
    auto it = _instances.find(instance);
    // Ended instances remain in the map, so finding the id is not enough and the device has to be
    // asked.
    return it != _instances.end() && AudioDevice::get().isSounding(it->second.voice);
}

bool MemoryAudioPlayer::isPaused(int instance) const
{
    auto it = _instances.find(instance);
    return it != _instances.end() && AudioDevice::get().isPaused(it->second.voice);
}

bool MemoryAudioPlayer::isLooping(int instance) const
{
    auto it = _instances.find(instance);
    return it != _instances.end() && AudioDevice::get().isLoop(it->second.voice);
}

float MemoryAudioPlayer::getVolume(int instance) const
{
    auto it = _instances.find(instance);
    return it == _instances.end() ? 0.0f : AudioDevice::get().volume(it->second.voice);
}

double MemoryAudioPlayer::getCurrentTime(int instance) const
{
    auto it = _instances.find(instance);
    return it == _instances.end() ? 0.0 : AudioDevice::get().elapsed(it->second.voice);
}

// Replaces an earlier callback. It must be set before poll() notices the end: the finish is marked
// as reported even when no callback exists, so a later one would not run.
void MemoryAudioPlayer::setFinishCallback(int instance, std::function<void(int)> callback)
{
    auto it = _instances.find(instance);
    if (it != _instances.end())
        it->second.onFinish = std::move(callback);
}

void MemoryAudioPlayer::simulateInterruption(bool began, bool shouldResume)
{
    Director::getInstance()->getScheduler()->performFunctionInCocosThread([this, began, shouldResume] {
        // The listener is looked up when the queued function runs, so one set after the call but
        // before that pass receives the event.
        if (_interruptionListener)
            _interruptionListener(began, shouldResume);
    });
}

void MemoryAudioPlayer::shutdown()
{
    // Ids are copied because unload() erases from _clips.
    std::vector<unsigned> clips;
    for (const auto& [id, chunk] : _clips)
        clips.push_back(id);
    for (unsigned id : clips)
        unload(id);
    for (auto& [id, instance] : _instances)
        AudioDevice::get().stop(instance.voice);
    _instances.clear();
    if (_open) {
        // The poller is removed before the device is released, so no poll() arrives for a closed
        // output. Clearing _open lets a later activate() acquire it again.
        AudioDevice::get().removePoller(this);
        AudioDevice::get().release();
        _open = false;
    }
    _active = false;
}

void MemoryAudioPlayer::poll()
{
    // An ended one-shot stays known (finished, not playing) until stopped, as the client expects.
    std::vector<std::pair<int, std::function<void(int)>>> due;
    for (auto& [id, instance] : _instances) {
        if (!instance.finishReported && AudioDevice::get().hasEnded(instance.voice)) {
            instance.finishReported = true;
            if (instance.onFinish)
                due.emplace_back(id, instance.onFinish);
        }
    }
    // Callbacks run on copies after the loop, so they may call play(), stop() or unload() without
    // disturbing the iteration. If one callback stops another instance that is already in this
    // list, that instance's callback still runs.
    for (auto& [id, callback] : due)
        callback(id);
}

} // namespace cocos2d::ext
