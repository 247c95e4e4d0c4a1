#pragma once
#include <functional>
#include <string>

namespace cocos2d::experimental {

// Plays sound files found through FileUtils. Decoded clips are cached by path until uncached.
// Finish callbacks run on the game thread. Game thread only.
class AudioEngine {
public:
    enum class AudioState { ERROR = -1, INITIALIZING, PLAYING, PAUSED };

    static constexpr int INVALID_AUDIO_ID = -1;
    static const float TIME_UNKNOWN;

    static bool lazyInit();
    // Stops everything, frees every clip and closes the output; a later call starts it again.
    static void end();

    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f);

    static void setLoop(int audioID, bool loop);
    static bool isLoop(int audioID);
    static void setVolume(int audioID, float volume);
    static float getVolume(int audioID);

    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    // No finish callback follows a stop.
    static void stop(int audioID);
    static void stopAll();

    static float getCurrentTime(int audioID);
    static float getDuration(int audioID);
    static AudioState getState(int audioID);

    static void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);

    static int getMaxAudioInstance();
    static bool setMaxAudioInstance(int maxInstances);

    // Decodes the file now; the callback follows on a later game-thread pass.
    static void preload(const std::string& filePath) { preload(filePath, nullptr); }
    static void preload(const std::string& filePath, std::function<void(bool isSuccess)> callback);
    static void uncache(const std::string& filePath);
    static void uncacheAll();

    static int getPlayingAudioCount();
    static void setEnabled(bool isEnabled);
    static bool isEnabled();
};

} // namespace cocos2d::experimental
