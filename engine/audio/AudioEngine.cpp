/*
 * Plays sound files by pairing a table of engine ids with voices on the shared AudioDevice.
 * play2d() opens the device on first use, takes the decoded clip from a cache keyed by full path
 * and starts a voice; calls that take an id look it up and forward to that voice. poll(), hooked
 * to the device while the engine is initialized, drops sounds that have ended and then runs their
 * callbacks. The functions share one state object, and a clip must lose its instances before it is
 * freed.
 */
#include "audio/include/AudioEngine.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "audio/AudioDevice.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "platform/CCFileUtils.h"

namespace cocos2d::experimental {

const float AudioEngine::TIME_UNKNOWN = -1.0f;

namespace {

struct Instance {
    int voice = -1;
    // The path as given to play2d(), not the resolved one; callbacks receive it and getDuration()
    // resolves it again.
    std::string path;
    std::function<void(int, const std::string&)> onFinish;
};

struct EngineState {
    bool initialized = false;
    bool enabled = true;
    int maxInstances = 32;
    // Not reset by end(), so an id kept from before a restart cannot hit a newer sound.
    int nextId = 0;
    std::unordered_map<std::string, Mix_Chunk*> clips; // by full path
    // Ordered by id, so sounds that end in the same pass are reported in the order they were
    // started.
    std::map<int, Instance> instances;
};

EngineState& state()
{
    static EngineState s;
    return s;
}

// Null for an id that is unknown, stopped or already reported as ended. The pointer holds until
// that instance is erased.
Instance* find(int audioID)
{
    auto& s = state();
    auto it = s.instances.find(audioID);
    return it == s.instances.end() ? nullptr : &it->second;
}

// Ended one-shots get their callback and are forgotten.
void poll()
{
    auto& s = state();
    AudioDevice& device = AudioDevice::get();
    std::vector<std::pair<int, Instance>> finished;
    for (auto it = s.instances.begin(); it != s.instances.end();) {
        if (device.hasEnded(it->second.voice)) {
            device.stop(it->second.voice);
            finished.emplace_back(it->first, std::move(it->second));
            it = s.instances.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks wait until the walk is over because they may call play2d() or stop() and change
    // the map. The id is already gone from it, so getState() inside a callback gives ERROR.
    for (auto& [id, instance] : finished)
        if (instance.onFinish)
            instance.onFinish(id, instance.path);
}

// Returns the cached chunk, or reads and decodes the file on a miss. Names that resolve to one
// full path share one chunk, which the cache owns. A failure is not cached, so the next call tries
// the file again.
Mix_Chunk* loadClip(const std::string& filePath, std::string* fullPath)
{
    auto& s = state();
    FileUtils* files = FileUtils::getInstance();
    *fullPath = files->fullPathForFilename(filePath);
    if (fullPath->empty())
        return nullptr;
    auto it = s.clips.find(*fullPath);
    if (it != s.clips.end())
        return it->second;
    const Data data = files->getDataFromFile(*fullPath);
    std::string error;
    Mix_Chunk* chunk = AudioDevice::get().decode(data.getBytes(), static_cast<size_t>(data.getSize()), &error);
    if (!chunk) {
        log("AudioEngine: cannot decode %s: %s", fullPath->c_str(), error.c_str());
        return nullptr;
    }
    s.clips[*fullPath] = chunk;
    return chunk;
}

} // namespace

// Holds the device once however often it is called, matched by the single release() in end(). If
// the device cannot be acquired, the flag stays false and the next call tries again.
bool AudioEngine::lazyInit()
{
    auto& s = state();
    if (s.initialized)
        return true;
    std::string error;
    if (!AudioDevice::get().acquire(&error))
        return false;
    AudioDevice::get().addPoller(&s, poll);
    s.initialized = true;
    return true;
}

void AudioEngine::end()
{
    auto& s = state();
    if (!s.initialized)
        return;
    AudioDevice& device = AudioDevice::get();
    // Voices go first, since they play from the chunks freed below. Finish callbacks are dropped
    // with the instances, not run.
    for (auto& [id, instance] : s.instances)
        device.stop(instance.voice);
    s.instances.clear();
    for (auto& [path, chunk] : s.clips)
        device.freeChunk(chunk);
    s.clips.clear();
    device.removePoller(&s);
    device.release();
    s.initialized = false;
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume)
{
    auto& s = state();
    if (!s.enabled || !lazyInit())
        return INVALID_AUDIO_ID;
    // Paused sounds count too, as do ended ones that poll() has not yet removed. With the limit at
    // 32, a 33rd sound is refused.
    if (static_cast<int>(s.instances.size()) >= s.maxInstances) {
        log("AudioEngine: too many sounds at once; %s not played", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    std::string fullPath;
    Mix_Chunk* chunk = loadClip(filePath, &fullPath);
    if (!chunk)
        return INVALID_AUDIO_ID;
    const int voice = AudioDevice::get().start(chunk, loop, volume);
    if (voice < 0)
        return INVALID_AUDIO_ID;
    // Ids start at 0 and grow, so they stay clear of INVALID_AUDIO_ID, which is -1.
    const int id = s.nextId++;
    s.instances[id] = Instance{voice, filePath, nullptr};
    return id;
}

void AudioEngine::setLoop(int audioID, bool loop)
{
    if (Instance* i = find(audioID))
        AudioDevice::get().setLoop(i->voice, loop);
}

bool AudioEngine::isLoop(int audioID)
{
    Instance* i = find(audioID);
    return i && AudioDevice::get().isLoop(i->voice);
}

void AudioEngine::setVolume(int audioID, float volume)
{
    if (Instance* i = find(audioID))
        AudioDevice::get().setVolume(i->voice, volume);
}

float AudioEngine::getVolume(int audioID)
{
    Instance* i = find(audioID);
    // An unknown id also gives 0, the same as a muted sound.
    return i ? AudioDevice::get().volume(i->voice) : 0.0f;
}

void AudioEngine::pause(int audioID)
{
    if (Instance* i = find(audioID))
        AudioDevice::get().pause(i->voice);
}

void AudioEngine::pauseAll()
{
    for (auto& [id, instance] : state().instances)
        AudioDevice::get().pause(instance.voice);
}

void AudioEngine::resume(int audioID)
{
    if (Instance* i = find(audioID))
        AudioDevice::get().resume(i->voice);
}

// Resumes every instance, including those paused one by one before pauseAll(); nothing records
// which call paused them.
void AudioEngine::resumeAll()
{
    for (auto& [id, instance] : state().instances)
        AudioDevice::get().resume(instance.voice);
}

void AudioEngine::stop(int audioID)
{
    auto& s = state();
    auto it = s.instances.find(audioID);
    if (it == s.instances.end())
        return;
    AudioDevice::get().stop(it->second.voice);
    s.instances.erase(it);
}

void AudioEngine::stopAll()
{
    auto& s = state();
    for (auto& [id, instance] : s.instances)
        AudioDevice::get().stop(instance.voice);
    s.instances.clear();
}

float AudioEngine::getCurrentTime(int audioID)
{
    Instance* i = find(audioID);
    return i ? static_cast<float>(AudioDevice::get().elapsed(i->voice)) : TIME_UNKNOWN;
}

float AudioEngine::getDuration(int audioID)
{
    Instance* i = find(audioID);
    if (!i)
        return TIME_UNKNOWN;
    std::string fullPath;
    Mix_Chunk* chunk = loadClip(i->path, &fullPath);
    return chunk ? static_cast<float>(AudioDevice::get().duration(chunk)) : TIME_UNKNOWN;
}

// INITIALIZING is never returned, because the clip is decoded before play2d() hands out an id.
AudioEngine::AudioState AudioEngine::getState(int audioID)
{
    Instance* i = find(audioID);
    if (!i)
        return AudioState::ERROR;
    return AudioDevice::get().isPaused(i->voice) ? AudioState::PAUSED : AudioState::PLAYING;
}

void AudioEngine::setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback)
{
    if (Instance* i = find(audioID))
        i->onFinish = callback;
}

int AudioEngine::getMaxAudioInstance() { return state().maxInstances; }

bool AudioEngine::setMaxAudioInstance(int maxInstances)
{
    // Accepts 1 to 32; 0 or 33 leaves the limit as it was. Lowering it below the current count
    // stops nothing, but new sounds are refused until enough have gone.
    if (maxInstances <= 0 || maxInstances > 32)
        return false;
    state().maxInstances = maxInstances;
    return true;
}

void AudioEngine::preload(const std::string& filePath, std::function<void(bool isSuccess)> callback)
{
    bool ok = false;
    if (lazyInit()) {
        std::string fullPath;
        ok = loadClip(filePath, &fullPath) != nullptr;
    }
    // The result is captured by value because the local is gone when the callback runs. Even a
    // cache hit is posted, so the callback does not run inside preload().
    if (callback)
        Director::getInstance()->getScheduler()->performFunctionInCocosThread([callback, ok] { callback(ok); });
}

void AudioEngine::uncache(const std::string& filePath)
{
    auto& s = state();
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    auto it = s.clips.find(fullPath);
    if (it == s.clips.end())
        return;
    AudioDevice& device = AudioDevice::get();
    // Instances do not record their chunk, so the ones to forget are found through the device's
    // voice list. Their finish callbacks are not run.
    const std::vector<int> voices = device.voicesOf(it->second);
    for (auto inst = s.instances.begin(); inst != s.instances.end();) {
        if (std::find(voices.begin(), voices.end(), inst->second.voice) != voices.end())
            inst = s.instances.erase(inst);
        else
            ++inst;
    }
    device.freeChunk(it->second);
    s.clips.erase(it);
}

void AudioEngine::uncacheAll()
{
    auto& s = state();
    // Instances go first so that none refers to a freed chunk. The device stays held, unlike after
    // end().
    stopAll();
    for (auto& [path, chunk] : s.clips)
        AudioDevice::get().freeChunk(chunk);
    s.clips.clear();
}

int AudioEngine::getPlayingAudioCount() { return static_cast<int>(state().instances.size()); }

void AudioEngine::setEnabled(bool isEnabled)
{
    auto& s = state();
    if (s.enabled == isEnabled)
        return;
    s.enabled = isEnabled;
    // Turning sound on again does not bring these back. preload() does not check the flag and
    // still fills the cache while disabled.
    if (!isEnabled)
        stopAll();
}

bool AudioEngine::isEnabled() { return state().enabled; }

} // namespace cocos2d::experimental
