#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "base/CCData.h"
#include "base/CCValue.h"

namespace cocos2d {

// Finds resources through an ordered list of search paths under the resource root, and reads and
// writes files. Every member may be called from any thread.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    // The application package: relative search paths are taken from here. Ends with "/".
    void setDefaultResourceRootPath(const std::string& path);
    std::string getDefaultResourceRootPath() const;

    // Relative paths are put under the resource root; the root itself always stays last.
    void setSearchPaths(const std::vector<std::string>& searchPaths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    std::vector<std::string> getOriginalSearchPaths() const;

    // "" when no search path holds the file; an absolute name is returned unchanged.
    std::string fullPathForFilename(const std::string& filename) const;

    // Per-user data directory, always with a trailing "/".
    std::string getWritablePath() const;
    void setWritablePath(const std::string& writablePath);

    bool isAbsolutePath(const std::string& path) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    long getFileSize(const std::string& filepath) const;
    std::string getFileExtension(const std::string& filePath) const;

    // Empty when missing or unreadable.
    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Durable: the bytes go to fullPath + ".part", are synced, then renamed over fullPath.
    bool writeStringToFile(const std::string& dataStr, const std::string& fullPath) const;
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;

    // Property lists (XML). Empty results when the file is missing or malformed.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* filedata, int filesize) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;

    bool createDirectory(const std::string& dirPath) const;
    // Recursive; the path must end with "/".
    bool removeDirectory(const std::string& dirPath) const;
    bool removeFile(const std::string& filepath) const;
    bool renameFile(const std::string& path, const std::string& oldname, const std::string& name) const;
    bool renameFile(const std::string& oldfullpath, const std::string& newfullpath) const;

    // Full paths of the entries directly in dirPath; directories end with "/".
    std::vector<std::string> listFiles(const std::string& dirPath) const;
    // Full paths of everything below dirPath, depth first; directories end with "/".
    void listFilesRecursively(const std::string& dirPath, std::vector<std::string>* files) const;

protected:
    FileUtils();

private:
    std::string resolveDirectory(const std::string& dirPath) const;
    std::vector<std::string> searchPathsSnapshot() const;
    void rebuildSearchPathsLocked();

    mutable std::mutex _mutex;
    std::string _defaultResRootPath;
    std::vector<std::string> _originalSearchPaths;
    std::vector<std::string> _searchPathArray;
    std::string _writablePath;
};

} // namespace cocos2d
