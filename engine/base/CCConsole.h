#pragma once
#include <cstdarg>

namespace cocos2d {

// Developer log: one line to stderr, or to the sink that tests install.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace cocos2d

#define CCLOG(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#define CCLOGERROR(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#define CCLOGWARN(format, ...) cocos2d::log(format, ##__VA_ARGS__)
