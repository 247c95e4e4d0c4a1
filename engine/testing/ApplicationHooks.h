#pragma once
#include <functional>
#include <string>

namespace cocos2d::testing {

// When set, Application::openURL calls this instead of starting a browser and returns its answer.
using OpenURLHook = std::function<bool(const std::string& url)>;
void setOpenURLHook(OpenURLHook hook);

} // namespace cocos2d::testing
