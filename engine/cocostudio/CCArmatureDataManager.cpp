/*
 * Keeps the armature, animation and texture data registered by id and remembers which config file
 * supplied each, so that a file's data can be removed together. Loading a file makes an entry for
 * it and hands the path to DataReaderHelper; the add methods record the id under its file through
 * claim and then store the data. Armature::init looks its data up here by name.
 */
#include "cocostudio/CCArmatureDataManager.h"

#include <algorithm>
#include <new>

#include "cocostudio/CCDataReaderHelper.h"

namespace cocostudio {
namespace {
ArmatureDataManager* s_instance = nullptr;
} // namespace

// Created on first use. A failed allocation or init leaves the pointer null, so the next call
// tries again.
ArmatureDataManager* ArmatureDataManager::getInstance()
{
    if (!s_instance) {
        s_instance = new (std::nothrow) ArmatureDataManager();
        if (s_instance && !s_instance->init())
            CC_SAFE_RELEASE_NULL(s_instance);
    }
    return s_instance;
}

void ArmatureDataManager::destroyInstance()
{
    DataReaderHelper::purge();
    // The macro also nulls the pointer, so a later getInstance starts with an empty manager.
    CC_SAFE_RELEASE_NULL(s_instance);
}

ArmatureDataManager::~ArmatureDataManager() = default;

bool ArmatureDataManager::init() { return true; }

// Records configFilePath as the source of id. The member pointer picks the armature, animation or
// texture list, so one body serves all three kinds.
void ArmatureDataManager::claim(OwnerMap& owners, std::vector<std::string> RelativeData::*list, const std::string& id,
                                const std::string& configFilePath)
{
    auto previous = owners.find(id);
    // An id moving to another file leaves the old file's list. If a.json and then b.json register
    // "hero", removing a.json no longer takes away the data from b.json.
    if (previous != owners.end() && previous->second != configFilePath) {
        auto rel = _relativeDatas.find(previous->second);
        if (rel != _relativeDatas.end()) {
            auto& names = rel->second.*list;
            names.erase(std::remove(names.begin(), names.end(), id), names.end());
        }
    }
    owners[id] = configFilePath;
    auto& names = _relativeDatas[configFilePath].*list;
    // Registering the same id again from the same file must not list it twice.
    if (std::find(names.begin(), names.end(), id) == names.end())
        names.push_back(id);
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* armatureData,
                                          const std::string& configFilePath)
{
    // Null data is ignored before claim runs, so the id keeps its present owner and data.
    if (!armatureData)
        return;
    claim(_armatureOwners, &RelativeData::armatures, id, configFilePath);
    _armatureDatas.insert(id, armatureData);
}

// Null for an unknown id; Armature::init relies on that to report missing data.
ArmatureData* ArmatureDataManager::getArmatureData(const std::string& id) const { return _armatureDatas.at(id); }

void ArmatureDataManager::removeArmatureData(const std::string& id)
{
    _armatureDatas.erase(id);
    _armatureOwners.erase(id);
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* animationData,
                                           const std::string& configFilePath)
{
    if (!animationData)
        return;
    claim(_animationOwners, &RelativeData::animations, id, configFilePath);
    _animationDatas.insert(id, animationData);
}

AnimationData* ArmatureDataManager::getAnimationData(const std::string& id) const { return _animationDatas.at(id); }

void ArmatureDataManager::removeAnimationData(const std::string& id)
{
    _animationDatas.erase(id);
    _animationOwners.erase(id);
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* textureData,
                                         const std::string& configFilePath)
{
    if (!textureData)
        return;
    claim(_textureOwners, &RelativeData::textures, id, configFilePath);
    _textureDatas.insert(id, textureData);
}

TextureData* ArmatureDataManager::getTextureData(const std::string& id) const { return _textureDatas.at(id); }

void ArmatureDataManager::removeTextureData(const std::string& id)
{
    _textureDatas.erase(id);
    _textureOwners.erase(id);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath)
{
    // Made before reading, so the file has an entry even if it registers nothing.
    addRelativeData(configFilePath);
    if (auto* reader = DataReaderHelper::getInstance())
        reader->addDataFromFile(configFilePath);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath)
{
    auto rel = _relativeDatas.find(configFilePath);
    if (rel != _relativeDatas.end()) {
        // Copied because erasing the entry destroys the lists the loops below walk. Figures
        // already built keep working, as they hold their own references to their armature and
        // animation data.
        const RelativeData data = rel->second;
        _relativeDatas.erase(rel);
        for (const auto& id : data.armatures)
            removeArmatureData(id);
        for (const auto& id : data.animations)
            removeAnimationData(id);
        for (const auto& id : data.textures)
            removeTextureData(id);
    }
    // Runs even when the path had no entry here, so the reader is told in either case.
    if (auto* reader = DataReaderHelper::getInstance())
        reader->removeConfigFile(configFilePath);
}

// Indexing creates an empty entry when there is none and leaves an existing one, with its lists,
// unchanged.
void ArmatureDataManager::addRelativeData(const std::string& configFilePath) { _relativeDatas[configFilePath]; }

RelativeData* ArmatureDataManager::getRelativeData(const std::string& configFilePath)
{
    auto it = _relativeDatas.find(configFilePath);
    // The pointer leads into the stored entry, so it must not be kept past removeArmatureFileInfo
    // for that path.
    return it == _relativeDatas.end() ? nullptr : &it->second;
}

} // namespace cocostudio
