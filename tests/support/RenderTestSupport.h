#pragma once
// Fixtures shared by the render tests: a resource root holding the fonts the engine asks for.
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/CCFileUtils.h"

namespace rendertest {

inline const char* kLiberationSans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
inline const char* kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline void copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

// A temporary resource root: fonts/ArialRoundedMTBold.TTF is Liberation Sans, and the two fallback
// files are DejaVu Sans Mono (first) and DejaVu Sans (second), unless told to leave them out.
class ResourceRoot {
public:
    explicit ResourceRoot(bool withGameFont = true, bool withFallbacks = true)
    {
        char pattern[] = "/tmp/qarn-render-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path = made ? std::string(made) + "/" : std::string();
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->createDirectory(path + "fonts/");
        if (withGameFont)
            copyFile(kLiberationSans, path + "fonts/ArialRoundedMTBold.TTF");
        if (withFallbacks) {
            copyFile(kDejaVuSansMono, path + "fonts/Unifont.otf");
            copyFile(kDejaVuSans, path + "fonts/UnifontUpper.otf");
        }
        _previousRoot = fu->getDefaultResourceRootPath();
        _previousPaths = fu->getOriginalSearchPaths();
        fu->setDefaultResourceRootPath(path);
        fu->setSearchPaths({});
    }
    ~ResourceRoot()
    {
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->setDefaultResourceRootPath(_previousRoot);
        fu->setSearchPaths(_previousPaths);
        if (!path.empty())
            fu->removeDirectory(path);
    }
    ResourceRoot(const ResourceRoot&) = delete;
    ResourceRoot& operator=(const ResourceRoot&) = delete;

    std::string path;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
};

} // namespace rendertest
