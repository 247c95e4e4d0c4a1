#pragma once
#include <cstdarg>

namespace cocos2d {

// Developer log: one line to stderr, or to the sink that tests install.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace cocos2d

// As in cocos2d-x: the CCLOG family writes only in debug builds (COCOS2D_DEBUG above 0). The
// arguments are still checked, never evaluated, when it is off.
#if defined(COCOS2D_DEBUG) && COCOS2D_DEBUG > 0
#define CCLOG(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#define CCLOGERROR(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#define CCLOGWARN(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#else
#define CCLOG(format, ...)                                                                                             \
    do {                                                                                                               \
        if (false)                                                                                                     \
            cocos2d::log(format, ##__VA_ARGS__);                                                                       \
    } while (false)
#define CCLOGERROR(format, ...) CCLOG(format, ##__VA_ARGS__)
#define CCLOGWARN(format, ...) CCLOG(format, ##__VA_ARGS__)
#endif
