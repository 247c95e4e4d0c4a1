#pragma once
// The build's application package (build/package, beside this program's folder) as the resource
// root, for the game font as the client has it; without it every caption would go through the
// system font lookup.
#include <filesystem>
#include <system_error>

#include "platform/CCFileUtils.h"

namespace qarn::bench {

inline void useBuildPackage()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path package = exe.parent_path().parent_path() / "package";
    if (!error && std::filesystem::exists(package / "fonts"))
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(package.string() + "/");
}

} // namespace qarn::bench
