#pragma once
#include <queue>
#include <string>
#include <vector>

#include "base/CCRef.h"
#include "cocostudio/CCDatas.h"

namespace tinyxml2 {
class XMLElement;
}

namespace cocostudio {

enum ConfigType { DragonBone_XML, CocoStudio_JSON, CocoStudio_Binary };

struct AsyncStruct {
    std::string filename;
    std::string fileContent;
    ConfigType configType = DragonBone_XML;
    std::string baseFilePath;
    cocos2d::Ref* target = nullptr;
    cocos2d::SEL_SCHEDULE selector = nullptr;
    bool autoLoadSpriteFile = false;
    std::string imagePath;
    std::string plistPath;
};

// How a document is being read: `filename` is the file key its data is registered under.
struct DataInfo {
    AsyncStruct* asyncStruct = nullptr;
    std::queue<std::string> configFileQueue;
    float contentScale = 1.0f;
    std::string filename;
    std::string baseFilePath;
    float flashToolVersion = 0.0f;
    float cocoStudioVersion = 0.0f;
};

// Everything one rig document holds, read and checked but not yet registered.
struct RigDocument {
    float version = 0.0f;
    RefDictionary<ArmatureData> armatures;
    RefDictionary<AnimationData> animations;
    RefDictionary<TextureData> textures;
};

// Reads rig documents (the DragonBones-style XML) into the armature data manager.
class DataReaderHelper : public cocos2d::Ref {
public:
    using DataInfo = cocostudio::DataInfo;
    using AsyncStruct = cocostudio::AsyncStruct;

    static DataReaderHelper* getInstance();
    static void purge();

    // Multiplies positions read from documents read after the call.
    static void setPositionReadScale(float scale);
    static float getPositionReadScale();

    // Reads a rig document and registers it under `dataInfo->filename`. A document that
    // fails its checks registers nothing and logs why.
    static void addDataFromCache(const std::string& pFileContent, DataInfo* dataInfo = nullptr);

    // Reads and checks a document without registering it; on refusal returns false with
    // the reason in `error`. Armatures that the document's animations use may also come
    // from the data manager.
    static bool readDocument(const std::string& xml, RigDocument& out, std::string* error);

    // Reads a rig document file (through the file utilities) once; later calls with the
    // same path are skipped until the file info is removed.
    void addDataFromFile(const std::string& filePath);

    // Forgets that a file was read, so the next read of it is not skipped.
    void removeConfigFile(const std::string& configFile);
    bool isConfigFileRead(const std::string& configFile) const;
    void markConfigFileRead(const std::string& configFile);

    DataReaderHelper() = default;
    ~DataReaderHelper() override = default;

private:
    static void registerDocument(const RigDocument& document, const std::string& fileKey);

    std::vector<std::string> _configFileList;
};

} // namespace cocostudio
