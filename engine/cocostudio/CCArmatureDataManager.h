#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"
#include "cocostudio/CCDatas.h"

namespace cocostudio {

// What one file key registered, so it can be dropped as a whole.
struct RelativeData {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

// Process-wide store of rig data by name. Each entry holds exactly one reference, so a
// count of 1 means only the store still uses an object.
class ArmatureDataManager : public cocos2d::Ref {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    bool init();

    void addArmatureData(const std::string& id, ArmatureData* armatureData, const std::string& configFilePath = "");
    ArmatureData* getArmatureData(const std::string& id) const;
    void removeArmatureData(const std::string& id);

    void addAnimationData(const std::string& id, AnimationData* animationData, const std::string& configFilePath = "");
    AnimationData* getAnimationData(const std::string& id) const;
    void removeAnimationData(const std::string& id);

    void addTextureData(const std::string& id, TextureData* textureData, const std::string& configFilePath = "");
    TextureData* getTextureData(const std::string& id) const;
    void removeTextureData(const std::string& id);

    // Reads a rig document file and registers its data under the file's path.
    void addArmatureFileInfo(const std::string& configFilePath);

    // Drops every armature, animation and texture record registered under the file key
    // (records since re-registered under another key stay).
    void removeArmatureFileInfo(const std::string& configFilePath);

    void addRelativeData(const std::string& configFilePath);
    RelativeData* getRelativeData(const std::string& configFilePath);

    const RefDictionary<ArmatureData>& getArmatureDatas() const { return _armatureDatas; }
    const RefDictionary<AnimationData>& getAnimationDatas() const { return _animationDatas; }
    const RefDictionary<TextureData>& getTextureDatas() const { return _textureDatas; }

    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

private:
    ArmatureDataManager() = default;
    ~ArmatureDataManager() override;

    // Which file key currently owns each name, per kind.
    using OwnerMap = std::unordered_map<std::string, std::string>;
    void claim(OwnerMap& owners, std::vector<std::string> RelativeData::*list, const std::string& id,
               const std::string& configFilePath);

    RefDictionary<ArmatureData> _armatureDatas;
    RefDictionary<AnimationData> _animationDatas;
    RefDictionary<TextureData> _textureDatas;
    OwnerMap _armatureOwners;
    OwnerMap _animationOwners;
    OwnerMap _textureOwners;
    std::unordered_map<std::string, RelativeData> _relativeDatas;
    bool _autoLoadSpriteFile = false;
};

} // namespace cocostudio
