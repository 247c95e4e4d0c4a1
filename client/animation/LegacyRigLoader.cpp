/*
 * Builds cocostudio armatures from asset bundles held in memory and unloads their shared data when
 * the last user goes. loadAppearanceAsset chooses the armature name, loadAsset answers from the
 * caches or fetches the bundle, loadFromMemory registers atlas, sprite frames and XML, and
 * createMemoryRig makes the armature. Each armature gets a hidden RigAssetOwner child that retains
 * the shared data; its destructor undoes the registration once reference counts show no other
 * holder. The registries, the atlas store and the engine caches are tied together by one rig key,
 * so a change to the key format touches them all.
 */
#include "animation/LegacyRigLoader.h"

#include <new>
#include <set>
#include <unordered_map>

#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MadeTextures.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCDirector.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace qarn::animation {

using cocostudio::Armature;
using cocostudio::ArmatureDataManager;

namespace {

constexpr const char* kRigKeyPrefix = "memory-rig://";

// Rig key -> the sprite frame names its "plist" put into the engine's sprite-frame cache.
std::unordered_map<std::string, std::vector<std::string>>& registeredRigAtlasKeys()
{
    // Allocated once and never deleted, so an owner destroyed during program exit can still reach
    // it.
    static auto* keys = new std::unordered_map<std::string, std::vector<std::string>>();
    return *keys;
}

// Rig keys whose "xml" is registered in the armature data manager under the key as file name.
std::set<std::string>& loadedRigDataKeys()
{
    static auto* keys = new std::set<std::string>();
    return *keys;
}

std::string atlasKey(const std::string& key) { return key + "/atlas"; }

// The rigs' atlas textures by atlas key; they outlive a forgotten graphics cache.
assets::MadeTextures& rigAtlases()
{
    static auto* atlases = new assets::MadeTextures();
    return *atlases;
}

// Returns a null armature so that a failing step can report and leave in one statement; the text
// is dropped when the caller gave no `error`.
Armature* fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return nullptr;
}

bool hasRigData(const std::string& armatureName)
{
    // The manager is asked by armature name, not by rig key, and both kinds of data must be there.
    auto* manager = ArmatureDataManager::getInstance();
    return manager->getArmatureData(armatureName) && manager->getAnimationData(armatureName);
}

// Every frame the rig registered is still in the sprite-frame cache.
bool framesRegistered(const std::string& key)
{
    const auto& registry = registeredRigAtlasKeys();
    const auto it = registry.find(key);
    if (it == registry.end())
        return false;
    auto* frames = cocos2d::SpriteFrameCache::getInstance();
    // A recorded name is no proof by itself, since the engine can purge unused frames from its
    // cache at any time.
    for (const std::string& name : it->second)
        if (!frames->getSpriteFrameByName(name))
            return false;
    return true;
}

bool nonEmpty(const assets::AssetBinFile* file) { return file && !file->bytes.empty(); }

} // namespace

// ---- keys

std::string LegacyRigLoader::bundleRigKey(const assets::MaterializedAsset& bundle)
{
    // Must give the same text as pathRigKey for the same asset, or the shortcut in loadAsset will
    // not find what loadFromMemory registered.
    return kRigKeyPrefix + bundle.sourceGroup + "/" + bundle.bundleId;
}

std::string LegacyRigLoader::pathRigKey(const std::string& rigPath)
{
    static const std::string prefix = "/assets/";
    if (rigPath.compare(0, prefix.size(), prefix) != 0)
        return std::string();
    const size_t slash = rigPath.find('/', prefix.size());
    if (slash == std::string::npos)
        return std::string();
    const size_t dot = rigPath.find('.', slash + 1);
    if (dot == std::string::npos)
        return std::string();
    return kRigKeyPrefix + rigPath.substr(prefix.size(), slash - prefix.size()) + "/" +
        rigPath.substr(slash + 1, dot - slash - 1);
}

// ---- loading

Armature* LegacyRigLoader::loadAppearanceAsset(const std::string& rigPath, const std::string& armatureName,
                                               std::string* error, bool trackOwnership)
{
    const size_t slash = rigPath.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? rigPath : rigPath.substr(slash + 1);
    stem = stem.substr(0, stem.find('.'));
    // A character turned into a pet wears the pet's rig, named after its file.
    const bool petRig = rigPath.find(".pet.bin") != std::string::npos;
    const std::string primary = petRig || armatureName.empty() ? stem : armatureName;
    if (rigPath.empty() || primary.empty())
        return fail(error, "Character appearance has no rig asset/name");
    Armature* armature = loadAsset(rigPath, primary, error, trackOwnership);
    if (armature)
        return armature;
    // The other candidate gets one try. With name "hero" and file "body12.bin", "hero" goes first
    // and "body12" second; for a pet rig the file name goes first. Equal or empty names are not
    // tried again. A second attempt clears the first one's error, so the caller sees the later
    // reason.
    const std::string alternative = primary == stem ? armatureName : stem;
    if (!alternative.empty() && alternative != primary)
        armature = loadAsset(rigPath, alternative, error, trackOwnership);
    return armature;
}

Armature* LegacyRigLoader::loadAsset(const std::string& rigPath, const std::string& armatureName, std::string* error,
                                     bool trackOwnership)
{
    if (error)
        error->clear();
    const std::string key = pathRigKey(rigPath);
    // The shortcut needs every piece in place: frame names, XML, data under this armature name,
    // atlas and the frames themselves. If one is gone, the bundle is fetched and loadFromMemory
    // fills the gap.
    if (!key.empty() && registeredRigAtlasKeys().count(key) && loadedRigDataKeys().count(key) &&
        hasRigData(armatureName) &&
        rigAtlases().find(cocos2d::Director::getInstance()->getTextureCache(), atlasKey(key)) && framesRegistered(key))
        return createMemoryRig(key, armatureName, error, trackOwnership);

    assets::MaterializedAsset bundle;
    std::string reason;
    // The bootstrap manager is asked only when the remote one cannot supply the path.
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(rigPath, &bundle, &reason) &&
        !assets::BootstrapAssetManager::instance().materializeByLogicalPath(rigPath, &bundle, &reason))
        return fail(error, reason);
    if (error)
        error->clear();
    return loadFromMemory(bundle, armatureName, error, trackOwnership);
}

Armature* LegacyRigLoader::loadFromMemory(const assets::MaterializedAsset& bundle, const std::string& armatureName,
                                          std::string* error, bool trackOwnership)
{
    const assets::AssetBinFile* atlas = bundle.fileForRole("atlas");
    const assets::AssetBinFile* plist = bundle.fileForRole("plist");
    const assets::AssetBinFile* xml = bundle.fileForRole("xml");
    // Checked before anything is registered, so an incomplete bundle leaves the caches as they
    // were.
    if (!nonEmpty(atlas) || !nonEmpty(plist) || !nonEmpty(xml))
        return fail(error, localization::localVi[localization::vi::kRigRolesMissing] + bundle.bundleId);

    const std::string key = bundleRigKey(bundle);
    auto* textures = cocos2d::Director::getInstance()->getTextureCache();
    cocos2d::Texture2D* texture = rigAtlases().find(textures, atlasKey(key));
    const bool framesOk = framesRegistered(key);

    if (!framesOk || !texture) {
        if (framesOk) {
            // The frames outlived their atlas in the texture cache: register both again.
            registeredRigAtlasKeys().erase(key);
            diagnostics::DebugLifecycleLog::write("rig atlas cache restored bundle=" + bundle.bundleId);
        }
        // When only the frame records were lost, as after invalidateGraphicsCache, a texture that
        // is still known is reused without decoding the picture.
        if (!texture) {
            auto* image = new (std::nothrow) cocos2d::Image();
            if (!image)
                return fail(error,
                            localization::localVi[localization::vi::kRigAtlasAllocationFailed] + bundle.bundleId);
            if (!image->initWithImageData(atlas->bytes.data(), static_cast<ssize_t>(atlas->bytes.size()))) {
                image->release();
                return fail(error, localization::localVi[localization::vi::kRigAtlasUndecodable] + bundle.bundleId);
            }
            texture = textures->addImage(image, atlasKey(key));
            // Released before the null check, so our reference is given up on failure too.
            image->release();
            if (!texture)
                return fail(error, localization::localVi[localization::vi::kRigTextureFailed] + bundle.bundleId);
            rigAtlases().remember(textures, atlasKey(key), texture);
        }

        const std::string plistText(plist->bytes.begin(), plist->bytes.end());
        auto* frames = cocos2d::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFileContent(plistText, texture);
        // The plist is parsed a second time because the frame cache does not report which names it
        // added, and the owner needs them for retaining and removal.
        const cocos2d::ValueMap document = cocos2d::FileUtils::getInstance()->getValueMapFromData(
            plistText.data(), static_cast<int>(plistText.size()));
        const auto entry = document.find("frames");
        if (entry == document.end() || entry->second.getType() != cocos2d::Value::Type::MAP)
            return fail(error, "Rig atlas has no sprite frames: " + bundle.bundleId);
        std::vector<std::string> names;
        for (const auto& [name, description] : entry->second.asValueMap()) {
            (void)description;
            if (!frames->getSpriteFrameByName(name))
                return fail(error, "Rig sprite frame unavailable: " + name);
            names.push_back(name);
        }
        // An empty list would make framesRegistered true without checking anything.
        if (names.empty())
            return fail(error, "Rig atlas is empty: " + bundle.bundleId);
        // Recorded only once each name has been found, so a failure above leaves no entry and the
        // next load registers the frames again.
        registeredRigAtlasKeys()[key] = std::move(names);
    }

    // The key can be known while this name is missing. If "hero" is not in the XML but "body12"
    // is, the first attempt parses it and fails below; the second finds "body12" and skips the
    // parse.
    if (!loadedRigDataKeys().count(key) || !hasRigData(armatureName)) {
        MemoryDataReaderHelper::addXml(std::string(xml->bytes.begin(), xml->bytes.end()), key);
        loadedRigDataKeys().insert(key);
    }
    if (!hasRigData(armatureName))
        return fail(error, "Rig animation data unavailable: " + armatureName);
    return createMemoryRig(key, armatureName, error, trackOwnership);
}

Armature* LegacyRigLoader::createMemoryRig(const std::string& key, const std::string& armatureName, std::string* error,
                                           bool trackOwnership)
{
    Armature* armature = Armature::create(armatureName);
    if (!armature)
        return fail(error, "Cannot create cached rig: " + armatureName);
    auto* owner = new (std::nothrow) RigAssetOwner();
    if (!owner || !owner->init()) {
        // The owner is not autoreleased and has no parent yet, so it is deleted directly.
        delete owner;
        return fail(error, "Cannot retain rig assets: " + armatureName);
    }
    owner->setVisible(false);
    owner->setName(RigAssetOwner::NodeName);
    auto* manager = ArmatureDataManager::getInstance();
    // The armature data must go in first: the destructor takes the front element as the data this
    // owner was made with.
    if (auto* data = manager->getArmatureData(armatureName))
        owner->_retained.pushBack(data);
    if (auto* data = manager->getAnimationData(armatureName))
        owner->_retained.pushBack(data);
    // Holding the frames keeps the engine's purge of unused frames from dropping them while the
    // armature lives.
    if (const auto it = registeredRigAtlasKeys().find(key); it != registeredRigAtlasKeys().end()) {
        auto* frames = cocos2d::SpriteFrameCache::getInstance();
        for (const std::string& name : it->second)
            if (cocos2d::SpriteFrame* frame = frames->getSpriteFrameByName(name))
                owner->_retained.pushBack(frame);
    }
    // Without a key the owner still retains everything, but its destructor stops early and leaves
    // the registrations in place.
    if (trackOwnership) {
        owner->_rigKey = key;
        owner->_armatureName = armatureName;
    }
    armature->addChild(owner);
    // addChild took its own reference, so this leaves the armature as sole holder and the owner
    // dies with it.
    owner->release();
    return armature;
}

// Forgets only the frame names, which makes the next load go through loadFromMemory. An owner that
// dies before then finds no entry and leaves its frames in the engine's cache.
void LegacyRigLoader::invalidateGraphicsCache() { registeredRigAtlasKeys().clear(); }

// ---- ownership

RigAssetOwner::~RigAssetOwner()
{
    // Kept for its address alone: the object may be gone after the clear, so it is compared and
    // never dereferenced. Clearing first also takes this owner's references out of the counts read
    // below.
    cocos2d::Ref* noted = _retained.empty() ? nullptr : _retained.front();
    _retained.clear();
    if (_rigKey.empty())
        return;
    auto* manager = ArmatureDataManager::getInstance();
    cocostudio::ArmatureData* armatureData = manager->getArmatureData(_armatureName);
    cocostudio::AnimationData* animationData = manager->getAnimationData(_armatureName);
    const bool sameData = armatureData && static_cast<cocos2d::Ref*>(armatureData) == noted;
    // Another armature of this rig is still alive.
    if (sameData && armatureData->getReferenceCount() > 1)
        return;
    if (sameData && animationData && animationData->getReferenceCount() == 1) {
        manager->removeArmatureFileInfo(_rigKey);
        // With the key gone, the next load parses the XML again.
        loadedRigDataKeys().erase(_rigKey);
    }
    auto& registry = registeredRigAtlasKeys();
    if (const auto it = registry.find(_rigKey); it != registry.end()) {
        auto* frames = cocos2d::SpriteFrameCache::getInstance();
        for (const std::string& name : it->second) {
            cocos2d::SpriteFrame* frame = frames->getSpriteFrameByName(name);
            // A count of 1 means that only the cache holds the frame. One still in use stays,
            // although the rig's entry is erased below either way.
            if (frame && frame->getReferenceCount() == 1)
                frames->removeSpriteFrameByName(name);
        }
        registry.erase(it);
    }
    auto* textures = cocos2d::Director::getInstance()->getTextureCache();
    const std::string texture = atlasKey(_rigKey);
    // Comes after the frames because each sprite frame retains its texture; checked earlier, the
    // count would still include them.
    if (auto* atlas = rigAtlases().find(textures, texture); atlas && atlas->getReferenceCount() == 1) {
        textures->removeTextureForKey(texture);
        rigAtlases().forget(texture);
    }
}

void MemoryDataReaderHelper::addXml(const std::string& xmlText, const std::string& fileKey)
{
    DataInfo info;
    // With no asyncStruct the text is parsed as a synchronous load, so the data is ready when
    // loadFromMemory checks for it right afterwards.
    info.asyncStruct = nullptr;
    info.contentScale = 1.0f;
    info.filename = fileKey;
    info.baseFilePath = "";
    addDataFromCache(xmlText, &info);
}

} // namespace qarn::animation
