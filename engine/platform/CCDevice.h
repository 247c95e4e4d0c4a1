/*
 * Groups device calls as static functions; no instance can be created.
 */
#pragma once

namespace cocos2d {

class Device {
public:
    // The low hex digit is horizontal (1 left, 2 right, 3 centre), the high one vertical (1 top, 2
    // bottom, 3 centre): BOTTOM_RIGHT is 0x22.
    enum class TextAlign {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    static int getDPI();
    static void setAccelerometerEnabled(bool isEnabled);
    static void setAccelerometerInterval(float interval);
    static void setKeepScreenOn(bool keepScreenOn);
    static void vibrate(float duration);

private:
    Device() = delete;
};

} // namespace cocos2d
