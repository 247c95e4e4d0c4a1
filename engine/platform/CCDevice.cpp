#include "platform/CCDevice.h"

namespace cocos2d {

// The desktop stand-in reports the engine's reference density.
int Device::getDPI() { return 160; }
void Device::setAccelerometerEnabled(bool) { }
void Device::setAccelerometerInterval(float) { }
void Device::setKeepScreenOn(bool) { }
void Device::vibrate(float) { }

} // namespace cocos2d
