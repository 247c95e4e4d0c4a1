// Content made by the tool, shipped in a bootstrap store ("core.dat"), and played by path: the rig
// loader materializes a pet rig, and an animation materialized from the store plays and is then
// found by its logical path. The store is built once for this test program.
#include "AnimationTestSupport.h"

#include <filesystem>

#include "ContentStore.h"
#include "KeyFile.h"
#include "TestPaths.h"
#include "animation/LegacyRigLoader.h"
#include "assets/BootstrapAssetManager.h"
#include "cocostudio/CCArmature.h"
#include "platform/CCFileUtils.h"

namespace animtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kShippedPet = "shippedpet";
constexpr const char* kShippedAnimation = "90001";

// The resource root and the writable path point into a temporary folder for the whole program.
class ShippedStore : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/qarn-anim-XXXXXX";
        base = ::mkdtemp(pattern);
        const std::string content = base + "/content";
        std::string error;
        anim::AnimationSpec spec = smallSpec(kShippedAnimation, 6);
        // The title frame of pet cards ships; the rank-7 frame does not, so its preload fails.
        ASSERT_TRUE(anim::writeAnimationContent({spec, smallSpec("5800", 4)}, content, &error)) << error;
        ASSERT_TRUE(rig::writeRigContent({{"pet", kShippedPet, "creature"}}, content, &error)) << error;
        qarn::tools::KeyFile keys;
        ASSERT_TRUE(qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error)) << error;
        ASSERT_TRUE(
            qarn::tools::buildBootstrapStore(content, base + "/package/assets/core.dat", keys, {}, nullptr, &error))
            << error;
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(base + "/package/");
        files->addSearchPath("assets/", true);
        fs::create_directories(base + "/writable");
        files->setWritablePath(base + "/writable/");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    std::string base;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ShippedStore);

class ShippedContent : public SceneTest { };

TEST_F(ShippedContent, APetRigLoadsByItsPathFromTheShippedStore)
{
    const std::string path = std::string("/assets/pets/") + kShippedPet + ".pet.bin";
    std::string error;
    cocostudio::Armature* armature = LegacyRigLoader::loadAsset(path, kShippedPet, &error);
    ASSERT_NE(armature, nullptr) << error;
    EXPECT_EQ(armature->getName(), kShippedPet);
    for (const char* movement : {"stand", "move", "attack", "hit"})
        EXPECT_NE(armature->getAnimation()->getAnimationData()->getMovement(movement), nullptr) << movement;
    EXPECT_NE(cachedTexture(std::string("memory-rig://pets/") + kShippedPet + "/atlas"), nullptr);

    EXPECT_EQ(LegacyRigLoader::loadAsset("/assets/pets/missing.pet.bin", "missing", &error), nullptr);
    EXPECT_EQ(error, "Asset is not in the bootstrap manifest: /assets/pets/missing.pet.bin");
}

TEST_F(ShippedContent, AShippedAnimationPlaysAndIsThenFoundByItsPath)
{
    const std::string path = std::string("/assets/ani/") + kShippedAnimation + ".bin";
    MaterializedAsset asset;
    std::string error;
    ASSERT_TRUE(qarn::assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error))
        << error;
    EXPECT_EQ(asset.sourceGroup, "ani");
    auto* player = BinAnimationPlayer::create(asset, &error);
    ASSERT_NE(player, nullptr) << error;
    EXPECT_FLOAT_EQ(player->getDuration(), 6.0f / 20);
    EXPECT_EQ(player->getContentSize(), cocos2d::Size(32, 32));
    EXPECT_NE(cachedTexture(std::string("memory-animation://ani/") + kShippedAnimation), nullptr);
    EXPECT_NE(BinAnimationPlayer::createPreloadedByLogicalPath(path, &error), nullptr);
}

} // namespace
} // namespace animtest
