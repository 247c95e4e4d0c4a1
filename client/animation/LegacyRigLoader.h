#pragma once
// Rig bundles (roles "atlas", "plist" and "xml") turned into named armatures. What a rig puts
// into the engine's caches is registered once under its "memory-rig://" key and reused by every
// later load; each armature carries a hidden owner node that keeps the rig's data alive.
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "base/CCVector.h"
#include "cocostudio/CCDataReaderHelper.h"

namespace cocostudio {
class Armature;
}

namespace qarn::assets {
struct MaterializedAsset;
}

namespace qarn::animation {

class LegacyRigLoader {
public:
    // Every `error` is optional; each operation returns an autoreleased armature or null.
    static cocostudio::Armature* loadAsset(const std::string& rigPath, const std::string& armatureName,
                                           std::string* error = nullptr, bool trackOwnership = false);
    static cocostudio::Armature* loadFromMemory(const assets::MaterializedAsset& bundle,
                                                const std::string& armatureName, std::string* error = nullptr,
                                                bool trackOwnership = false);
    // A character's appearance rig: named after the file stem when it is a pet rig (or no name is
    // given), else after `armatureName`, with the other name as a second try.
    static cocostudio::Armature* loadAppearanceAsset(const std::string& rigPath, const std::string& armatureName,
                                                     std::string* error = nullptr, bool trackOwnership = false);
    // Forgets which sprite frames each rig registered, so the next load re-checks and re-adds them.
    static void invalidateGraphicsCache();

    // "memory-rig://" + source group + "/" + bundle id.
    static std::string bundleRigKey(const assets::MaterializedAsset& bundle);
    // "memory-rig://" + directory + "/" + file stem of an "/assets/<directory>/<stem>.<...>" path;
    // empty when the path has no such key.
    static std::string pathRigKey(const std::string& rigPath);

private:
    static cocostudio::Armature* createMemoryRig(const std::string& key, const std::string& armatureName,
                                                 std::string* error, bool trackOwnership);
};

// Keeps a rig's armature data, animation data and sprite frames alive for the armature it is
// attached to (as an invisible child named "rig-asset-owner"). An owner that tracks ownership
// purges the rig from the engine's caches when it was the last user.
class RigAssetOwner : public cocos2d::Node {
public:
    static constexpr const char* NodeName = "rig-asset-owner";
    ~RigAssetOwner() override;

private:
    friend class LegacyRigLoader;
    RigAssetOwner() = default;

    cocos2d::Vector<cocos2d::Ref*> _retained;
    std::string _rigKey;
    std::string _armatureName;
};

// Reaches the engine's XML rig reader for a document held in memory.
class MemoryDataReaderHelper : public cocostudio::DataReaderHelper {
public:
    // Registers every armature, animation and texture placement of the document under `fileKey`.
    static void addXml(const std::string& xmlText, const std::string& fileKey);
};

} // namespace qarn::animation

// Feature code names the loader unqualified.
using qarn::animation::LegacyRigLoader;
