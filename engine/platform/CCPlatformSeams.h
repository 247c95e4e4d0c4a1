#pragma once
// The platform layer's seams (see base/CCSeams.h). Game thread only.
#include <functional>
#include <string>

namespace cocos2d::seam {

// Answers Application::openURL in place of starting a browser while set.
std::function<bool(const std::string& url)>& openURL();

} // namespace cocos2d::seam
