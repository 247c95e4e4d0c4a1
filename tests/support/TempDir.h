#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "platform/CCFileUtils.h"

// A fresh directory named after `stem` in the system's temporary folder, kept until the caller
// removes it; ends with "/" (empty when none can be made).
inline std::string makeTempDir(const std::string& stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
}

// A fresh directory under /tmp for one test, removed afterwards. Path ends with "/".
class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/qarn-platform-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir()
    {
        if (!path.empty())
            cocos2d::FileUtils::getInstance()->removeDirectory(path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes a file below the directory, creating parent directories.
    std::string write(const std::string& relative, const std::string& content) const
    {
        const std::string full = path + relative;
        const size_t slash = full.rfind('/');
        cocos2d::FileUtils::getInstance()->createDirectory(full.substr(0, slash + 1));
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

    std::string path;
};
