/*
 * Turns a bone's key frames into one pose for a given time. playedTime() maps progress to a
 * movement frame, sample() finds the key frame active there and eases the progress towards its
 * successor, and interpolate() blends the two. Nothing is stored between calls, so times can be
 * sampled in any order.
 */
#include "cocostudio/CCFrameSampler.h"

#include <algorithm>
#include <cmath>

namespace cocostudio {

void FrameSampler::interpolate(const FrameData& from, const FrameData& to, float percent, FrameData& out)
{
    BaseData delta;
    delta.subtract(&from, &to);
    // Fields that are not blended below, such as the events, keep the values of `from`.
    out.copy(&from);
    out.x = from.x + delta.x * percent;
    out.y = from.y + delta.y * percent;
    out.scaleX = from.scaleX + delta.scaleX * percent;
    out.scaleY = from.scaleY + delta.scaleY * percent;
    out.skewX = from.skewX + delta.skewX * percent;
    out.skewY = from.skewY + delta.skewY * percent;
    if (delta.isUseColorInfo) {
        out.isUseColorInfo = true;
        // Alpha going from 255 to 0 gives 127.5 at half way, which lround turns into 128; a plain
        // cast would cut it to 127.
        out.a = static_cast<int>(std::lround(from.a + delta.a * percent));
        out.r = static_cast<int>(std::lround(from.r + delta.r * percent));
        out.g = static_cast<int>(std::lround(from.g + delta.g * percent));
        out.b = static_cast<int>(std::lround(from.b + delta.b * percent));
    }
}

int FrameSampler::sample(const MovementBoneData& timeline, float playedTime, FrameData& out)
{
    const auto& frames = timeline.frameList;
    if (frames.empty())
        return -1;
    if (frames.size() == 1 || !std::isfinite(playedTime)) {
        out.copy(frames.front());
        return 0;
    }
    // The last entry repeats the final key frame at the timeline's end, so a key frame is
    // any entry but the last.
    const size_t keyCount = frames.size() - 1;
    size_t index = 0;
    // With entries at 0, 10 and 20, keyCount is 2 and time 15 stops at index 1, half way through
    // its span. Stopping at the last key frame keeps index + 1 valid below.
    while (index + 1 < keyCount && frames.at(index + 1)->frameID <= playedTime)
        ++index;
    const FrameData* from = frames.at(index);
    const FrameData* to = frames.at(index + 1);
    const float span = static_cast<float>(to->frameID - from->frameID);
    // Entries with the same frameID would divide by zero, so an empty span holds `from`.
    float percent = span > 0.0f ? (playedTime - static_cast<float>(from->frameID)) / span : 0.0f;
    percent = std::clamp(percent, 0.0f, 1.0f);
    if (!from->isTween || from->tweenEasing == TWEEN_EASING_MAX)
        percent = 0.0f;
    else
        percent = tweenfunc::tweenTo(percent, from->tweenEasing);
    interpolate(*from, *to, percent, out);
    return static_cast<int>(index);
}

float FrameSampler::playedTime(float percent, float rawDuration)
{
    // Frames count from 0, so 11 frames at 0.5 give frame 5 and at 1.0 the last one, 10.
    return std::max(0.0f, rawDuration - 1.0f) * std::clamp(percent, 0.0f, 1.0f);
}

} // namespace cocostudio
