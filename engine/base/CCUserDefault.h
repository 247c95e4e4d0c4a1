#pragma once
#include <map>
#include <mutex>
#include <string>

#include "base/CCData.h"

namespace cocos2d {

// Typed settings kept in "UserDefault.xml" under the writable path. Every change is written
// durably at once; flush() retries a write that failed. Any thread may call it.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Forgets the loaded values; the next getInstance() reads the file again.
    static void destroyInstance();
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    Data getDataForKey(const char* key, const Data& defaultValue = Data::Null);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void setDataForKey(const char* key, const Data& value);

    void deleteValueForKey(const char* key);
    // True when everything set so far is on disk.
    bool flush();

private:
    UserDefault();
    bool lookup(const char* key, std::string* value);
    void store(const char* key, std::string value);
    void load();
    bool saveLocked();

    std::mutex _mutex;
    std::string _path;
    std::map<std::string, std::string> _values;
    bool _dirty = false;
};

} // namespace cocos2d
