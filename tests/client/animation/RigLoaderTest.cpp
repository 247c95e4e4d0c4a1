/*
 * Loads skeletal rigs from bundles generated in memory and checks what they leave in the engine's
 * shared caches: atlas texture, sprite frames, armature data and animation data. A load registers
 * the rig under a key made of the bundle's group and id, later loads reuse that registration, and
 * releasing the last tracked armature purges it. Since the caches outlive a single test, rigs get
 * names from uniqueName and entries are looked up by keys built from them. Tests that depend on
 * the moment of release load through retainedLoad.
 */
#include "AnimationTestSupport.h"

#include "2d/CCSpriteFrameCache.h"
#include "animation/LegacyRigLoader.h"
#include "cocostudio/CocoStudio.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "testing/LogCapture.h"

namespace animtest {
namespace {

using cocostudio::Armature;
using cocostudio::ArmatureDataManager;

// Must match what bundleRigKey gives for a bundle of the group "pets". The atlas texture is cached
// under this key with "/atlas" added.
std::string rigKey(const std::string& name) { return "memory-rig://pets/" + name; }

cocos2d::Texture2D* atlasOf(const std::string& name) { return cachedTexture(rigKey(name) + "/atlas"); }

// Gives null for an unknown name. The cache is one flat table for all rigs, which is why the frame
// names looked up here begin with the rig's name.
cocos2d::SpriteFrame* frameNamed(const std::string& name)
{
    return cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Loads in a pool of its own and keeps the armature alive until the test releases it.
Armature* retainedLoad(const MaterializedAsset& bundle, const std::string& name, bool track,
                       std::string* error = nullptr)
{
    // The loader returns an autoreleased armature. This pool drains when the function returns, so
    // the retain has to happen before that; afterwards the pool holds no reference, and the test's
    // release() takes effect at once instead of at some later drain.
    cocos2d::AutoreleasePool pool;
    Armature* armature = LegacyRigLoader::loadFromMemory(bundle, name, error, track);
    if (armature)
        armature->retain();
    return armature;
}

class RigLoader : public SceneTest { };

TEST_F(RigLoader, AGeneratedBundleLoadsIntoANamedArmature)
{
    const std::string name = uniqueName("rig");
    std::string error = "stale";
    Armature* armature = LegacyRigLoader::loadFromMemory(rigBundle(templateRig("two-bone", name)), name, &error);
    ASSERT_NE(armature, nullptr) << error;
    EXPECT_EQ(armature->getName(), name);
    EXPECT_NE(armature->getBone("body"), nullptr);
    EXPECT_NE(armature->getBone("head"), nullptr);
    ASSERT_NE(armature->getAnimation()->getAnimationData()->getMovement("stand"), nullptr);
    // The loader hangs this node under the armature. As a child it is let go together with the
    // armature, and being hidden it adds nothing to the picture.
    cocos2d::Node* owner = armature->getChildByName("rig-asset-owner");
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(owner->isVisible());

    // What the rig registered, under its key.
    ASSERT_NE(atlasOf(name), nullptr);
    ASSERT_NE(frameNamed(name + "_body.png"), nullptr);
    // The frame has to point at the cached atlas itself and not at a second copy of the texture.
    EXPECT_EQ(frameNamed(name + "_body.png")->getTexture(), atlasOf(name));
    EXPECT_NE(ArmatureDataManager::getInstance()->getArmatureData(name), nullptr);

    scene->addChild(armature);
    // -1 leaves the blend time to the movement's own data and 1 makes it loop, so "stand" is still
    // the current movement after 0.2 seconds.
    armature->getAnimation()->play("stand", -1, 1);
    harness.advance(0.2f);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "stand");
}

TEST_F(RigLoader, ALaterLoadOfARegisteredRigSkipsMaterializingAndDecoding)
{
    const std::string name = uniqueName("rig");
    const MaterializedAsset bundle = rigBundle(templateRig("two-bone", name));
    ASSERT_NE(LegacyRigLoader::loadFromMemory(bundle, name), nullptr);
    cocos2d::Texture2D* atlas = atlasOf(name);
    // Counted after the first load, so that any texture added by the later loads shows up as a
    // difference.
    const size_t textures = cocos2d::Director::getInstance()->getTextureCache()->getTextureCount();

    // No store holds this path: only the registration can answer it.
    std::string error = "stale";
    Armature* byPath = LegacyRigLoader::loadAsset("/assets/pets/" + name + ".pet.bin", name, &error);
    ASSERT_NE(byPath, nullptr) << error;
    EXPECT_EQ(error, "");
    // A bundle whose atlas no longer decodes still loads: its texture is not decoded again.
    MaterializedAsset spoiled = bundle;
    // On a first load an undecodable atlas is an error, as BadBundlesAreRefusedWithTheirTexts
    // shows. Success here means that these bytes were not decoded.
    replaceRole(spoiled, "atlas", bytesOf("not a picture"));
    ASSERT_NE(LegacyRigLoader::loadFromMemory(spoiled, name, &error), nullptr) << error;
    EXPECT_EQ(atlasOf(name), atlas);
    EXPECT_EQ(cocos2d::Director::getInstance()->getTextureCache()->getTextureCount(), textures);

    // A path whose key differs from the bundle's has to be materialized, and no store has it.
    EXPECT_EQ(LegacyRigLoader::loadAsset("/assets/characters/" + name + ".character.bin", name, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(RigLoader, KeysOfBundlesAndPaths)
{
    MaterializedAsset bundle;
    bundle.sourceGroup = "pets";
    bundle.bundleId = "sikula";
    EXPECT_EQ(LegacyRigLoader::bundleRigKey(bundle), "memory-rig://pets/sikula");
    // The key keeps everything between "/assets/" and the extensions, inner folders included, so
    // "a/b.pet.bin" ends in "pets/a/b". A path without the leading slash, without a folder for the
    // group or without an extension gives an empty key.
    const std::pair<const char*, const char*> paths[] = {
        {"/assets/pets/sikula.pet.bin", "memory-rig://pets/sikula"},
        {"/assets/characters/nvzhujue.character.bin", "memory-rig://characters/nvzhujue"},
        {"/assets/pets/a/b.pet.bin", "memory-rig://pets/a/b"},
        {"/assets/pets.bin", ""},
        {"/assets/pets/noextension", ""},
        {"assets/pets/sikula.pet.bin", ""},
        {"", ""},
    };
    for (const auto& [path, key] : paths)
        EXPECT_EQ(LegacyRigLoader::pathRigKey(path), key) << path;
}

TEST_F(RigLoader, BadBundlesAreRefusedWithTheirTexts)
{
    // The dictionary holds one entry, so this plist gets past the checks for missing and empty
    // frames. Its rectangle cannot be parsed, and the error therefore names the frame instead of
    // the bundle.
    const std::string brokenFrame = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
        <key>frames</key><dict><key>cracked.png</key><dict><key>frame</key><string>{{oops}}</string></dict></dict>
        <key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)";
    struct Case {
        const char* what;
        // Makes one defect in a bundle that is otherwise good, so the expected text can be put
        // down to that defect.
        std::function<void(MaterializedAsset&)> spoil;
        std::string armatureName; // empty: the rig's own name
        std::string text; // the bundle id is appended where the text ends with ": "
    };
    const Case cases[] = {
        {"no plist", [](MaterializedAsset& b) { b.roles.erase("plist"); }, "",
         "In-memory rig requires non-empty atlas, plist and xml roles: "},
        {"an empty xml", [](MaterializedAsset& b) { replaceRole(b, "xml", {}); }, "",
         "In-memory rig requires non-empty atlas, plist and xml roles: "},
        {"an atlas that is not a picture", [](MaterializedAsset& b) { replaceRole(b, "atlas", bytesOf("GIF89a")); }, "",
         "Cannot decode in-memory rig atlas: "},
        {"frames given as an array",
         [](MaterializedAsset& b) {
             replaceRole(b, "plist", bytesOf("<plist><dict><key>frames</key><array/></dict></plist>"));
         },
         "", "Rig atlas has no sprite frames: "},
        {"no frames entry",
         [](MaterializedAsset& b) { replaceRole(b, "plist", bytesOf("<plist><dict></dict></plist>")); }, "",
         "Rig atlas has no sprite frames: "},
        {"an empty frame dictionary",
         [](MaterializedAsset& b) {
             replaceRole(b, "plist", bytesOf("<plist><dict><key>frames</key><dict/></dict></plist>"));
         },
         "", "Rig atlas is empty: "},
        {"a frame the sprite-frame cache would not take",
         [&brokenFrame](MaterializedAsset& b) { replaceRole(b, "plist", bytesOf(brokenFrame)); }, "",
         "Rig sprite frame unavailable: cracked.png"},
        {"an armature the document does not hold", [](MaterializedAsset&) {}, "elsewhere",
         "Rig animation data unavailable: elsewhere"},
        {"a document that is not a rig", [](MaterializedAsset& b) { replaceRole(b, "xml", bytesOf("<skeleton/>")); },
         "", "Rig animation data unavailable: "},
    };
    for (const Case& c : cases) {
        // Every case needs a name of its own: under a key that is already registered the atlas
        // would not be decoded, and the case with the bad picture would load.
        const std::string name = uniqueName("bad");
        MaterializedAsset bundle = rigBundle(templateRig("two-bone", name));
        c.spoil(bundle);
        const std::string armatureName = c.armatureName.empty() ? name : c.armatureName;
        std::string error;
        EXPECT_EQ(LegacyRigLoader::loadFromMemory(bundle, armatureName, &error), nullptr) << c.what;
        // A text ending in a space gets the name appended, which serves as bundle id and as
        // armature name alike. "Rig animation data unavailable: elsewhere" ends in a letter and is
        // compared as it stands. back() needs a text that is not empty, which holds for every row.
        const bool withId = c.text.back() == ' ';
        EXPECT_EQ(error, withId ? c.text + name : c.text) << c.what;
    }
    // Two of the texts expected above are also entries of the localization table. Comparing them
    // here shows when the table and this test drift apart.
    EXPECT_EQ(std::string(qarn::localization::localVi[qarn::localization::vi::kRigRolesMissing]),
              "In-memory rig requires non-empty atlas, plist and xml roles: ");
    EXPECT_EQ(std::string(qarn::localization::localVi[qarn::localization::vi::kRigAtlasUndecodable]),
              "Cannot decode in-memory rig atlas: ");
}

TEST_F(RigLoader, AfterTheGraphicsCacheIsForgottenTheTextureIsReusedAndTheFramesReAdded)
{
    const std::string name = uniqueName("rig");
    const MaterializedAsset bundle = rigBundle(templateRig("two-bone", name));
    // Loaded untracked, because the release of a last tracked armature would purge the atlas that
    // this test wants to find again.
    Armature* armature = retainedLoad(bundle, name, false);
    ASSERT_NE(armature, nullptr);
    cocos2d::Texture2D* atlas = atlasOf(name);
    armature->release();

    // The loader is told first that its graphics can no longer be relied on; then the frames that
    // nothing but the cache holds are dropped. The armature had to be released before this, since
    // its sprites would keep their frames in use. The two ASSERTs confirm the starting point:
    // frames gone, texture still there.
    LegacyRigLoader::invalidateGraphicsCache();
    cocos2d::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    ASSERT_EQ(frameNamed(name + "_body.png"), nullptr);
    ASSERT_EQ(atlasOf(name), atlas) << "unused textures were not removed";

    MaterializedAsset spoiled = bundle;
    // With bytes that cannot be decoded, the load can only succeed by taking the texture that is
    // still cached.
    replaceRole(spoiled, "atlas", bytesOf("not a picture"));
    std::string error;
    ASSERT_NE(LegacyRigLoader::loadFromMemory(spoiled, name, &error), nullptr) << error;
    ASSERT_NE(frameNamed(name + "_body.png"), nullptr);
    EXPECT_EQ(frameNamed(name + "_body.png")->getTexture(), atlas);
}

TEST_F(RigLoader, TheLastTrackedArmatureOfARigPurgesIt)
{
    const std::string name = uniqueName("rig");
    const MaterializedAsset bundle = rigBundle(templateRig("two-bone", name));
    auto* manager = ArmatureDataManager::getInstance();
    // Two tracked armatures and an untracked one share the rig. Releasing the untracked one does
    // not count, and releasing the first tracked one leaves another, so everything must still be
    // registered after both.
    Armature* first = retainedLoad(bundle, name, true);
    Armature* second = retainedLoad(bundle, name, true);
    Armature* untracked = retainedLoad(bundle, name, false);
    ASSERT_TRUE(first && second && untracked);

    untracked->release();
    first->release();
    EXPECT_NE(manager->getArmatureData(name), nullptr);
    EXPECT_NE(frameNamed(name + "_head.png"), nullptr);
    EXPECT_NE(atlasOf(name), nullptr);

    // No tracked armature is left after this, so the armature data, the animation data, the frames
    // and the texture must all go together. A leftover would make the next load find half a rig.
    second->release();
    EXPECT_EQ(manager->getArmatureData(name), nullptr);
    EXPECT_EQ(manager->getAnimationData(name), nullptr);
    EXPECT_EQ(frameNamed(name + "_head.png"), nullptr);
    EXPECT_EQ(atlasOf(name), nullptr);

    // Purged means unknown: the next load registers everything again.
    std::string error;
    ASSERT_NE(LegacyRigLoader::loadFromMemory(bundle, name, &error), nullptr) << error;
    EXPECT_NE(atlasOf(name), nullptr);

    // Anything else still holding the rig's armature data keeps the rig registered.
    const std::string held = uniqueName("rig");
    Armature* only = retainedLoad(rigBundle(templateRig("two-bone", held)), held, true);
    ASSERT_NE(only, nullptr);
    cocostudio::ArmatureData* data = manager->getArmatureData(held);
    // This reference has to be taken before the armature is released, because that release is the
    // moment at which the purge is decided.
    data->retain();
    only->release();
    EXPECT_EQ(manager->getArmatureData(held), data);
    EXPECT_NE(atlasOf(held), nullptr);
    data->release();
}

// Finding out whether a rig's atlas or an animation's sheet is cached, making it, finding it again
// and purging it never looks a key made in memory up as a file, so the log says no file is missing.
TEST_F(RigLoader, ProbingTheCachesLogsNoMissingFile)
{
    // Created before the first load, since the very first probe for a key not yet cached is the
    // one most likely to reach the file system.
    cocos2d::testing::LogCapture captured;
    const std::string name = uniqueName("rig");
    const MaterializedAsset bundle = rigBundle(templateRig("two-bone", name));
    Armature* first = retainedLoad(bundle, name, true);
    ASSERT_NE(first, nullptr);
    Armature* again = retainedLoad(bundle, name, true);
    ASSERT_NE(again, nullptr);
    first->release();
    again->release(); // the last tracked armature purges the rig and its atlas
    Armature* reloaded = retainedLoad(bundle, name, true);
    ASSERT_NE(reloaded, nullptr);
    reloaded->release();

    const std::string id = uniqueName("sheet");
    const MaterializedAsset sheet = animationAsset(id, fileOf(smallSpec(id)), "/assets/ani/" + id + ".bin");
    std::string error;
    ASSERT_TRUE(BinAnimationPlayer::preload(sheet, &error)) << error;
    // The first call puts the sheet into the cache and the second one finds it there, so both ways
    // of probing are covered.
    ASSERT_TRUE(BinAnimationPlayer::preload(sheet, &error)) << error;
    for (const std::string& line : captured.lines())
        EXPECT_EQ(line.find("Possible missing file"), std::string::npos) << line;
}

TEST_F(RigLoader, UntrackedArmaturesLeaveTheRigRegistered)
{
    const std::string name = uniqueName("rig");
    // The counterpart of the purge test: with tracking off, even the release of the one armature
    // loaded here leaves data, frames and texture in place.
    Armature* armature = retainedLoad(rigBundle(templateRig("two-bone", name)), name, false);
    ASSERT_NE(armature, nullptr);
    armature->release();
    EXPECT_NE(ArmatureDataManager::getInstance()->getArmatureData(name), nullptr);
    EXPECT_NE(frameNamed(name + "_body.png"), nullptr);
    EXPECT_NE(atlasOf(name), nullptr);
}

TEST_F(RigLoader, AppearanceRigsTryTheStemAndTheGivenName)
{
    // Registered under the path key of "<stem>", holding an armature named "<other>".
    const std::string stem = uniqueName("stem"), other = uniqueName("other");
    MaterializedAsset bundle = rigBundle(templateRig("two-bone", other));
    // Only the bundle id changes, so the registration key holds the stem while the armature inside
    // keeps the other name. A load that asks for the stem as armature name must fail.
    bundle.bundleId = stem;
    ASSERT_NE(LegacyRigLoader::loadFromMemory(bundle, other), nullptr);
    // Both paths lie under "pets" and a key drops the extensions, so both lead to the one
    // registration made above. They differ just in how the armature name is chosen.
    const std::string petPath = "/assets/pets/" + stem + ".pet.bin";
    const std::string characterPath = "/assets/pets/" + stem + ".character.bin";

    struct Case {
        const char* what;
        std::string path, name;
        std::string loaded; // empty: null expected
    };
    // In the first row the loader asks for an armature named after the stem, which the rig does
    // not hold, and then for the given name, which it does. The text left by the first try must be
    // gone in the end, hence the check for an empty error on success.
    const Case cases[] = {
        {"a pet rig tries the stem first, then the given name", petPath, other, other},
        {"a character rig takes the given name", characterPath, other, other},
        {"a character rig without a name takes the stem and does not retry", characterPath, "", ""},
        {"a pet rig whose stem and name both fail", petPath, "nobody", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        Armature* armature = LegacyRigLoader::loadAppearanceAsset(c.path, c.name, &error);
        if (c.loaded.empty()) {
            EXPECT_EQ(armature, nullptr) << c.what;
            EXPECT_FALSE(error.empty()) << c.what;
        } else {
            ASSERT_NE(armature, nullptr) << c.what << ": " << error;
            EXPECT_EQ(armature->getName(), c.loaded) << c.what;
            EXPECT_EQ(error, "") << c.what;
        }
    }
    std::string error;
    // An empty path is refused even though the name would fit a registered rig.
    EXPECT_EQ(LegacyRigLoader::loadAppearanceAsset("", other, &error), nullptr);
    EXPECT_EQ(error, "Character appearance has no rig asset/name");
}

} // namespace
} // namespace animtest
