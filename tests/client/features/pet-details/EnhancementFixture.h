#pragma once
// The upgrade overlay's fixture. Its assets come from the downloaded store only, which a process
// opens once, so its cases run in a child process (`runWithDownload`) whose store is the stand-in's
// laid out as a finished download, less any assets the parent names; run directly, they skip.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "2d/CCLayer.h"
#include "ChildCase.h"
#include "DownloadedStore.h"
#include "PetDetailsFixture.h"
#include "TempDir.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/AssetStorage.h"
#include "assets/RemoteAssetManager.h"
#include "features/pet-details/PetEnhancementPreview.h"
#include "platform/CCFileUtils.h"

namespace petgrowthtest {

constexpr const char* kDownloadVariable = "QARN_PET_GROWTH_DOWNLOAD";
constexpr const char* kMissingVariable = "QARN_PET_GROWTH_MISSING";

// Runs the cases in a child whose downloaded store lacks the assets of these logical paths.
inline qarn::test::ChildRun runWithDownload(const std::string& filter, const std::vector<std::string>& missing)
{
    TempDir dir;
    const std::string root = dir.path + qarn::assets::AssetStorage::kDataRootName;
    const std::string seeded = qarn::test::seedDownloadedStore(root);
    EXPECT_EQ(seeded, "");
    if (!missing.empty()) {
        std::ifstream in(qarn::test::binaryDir() + "/stand-in/store/manifest.json");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document manifest;
        manifest.Parse(text.c_str());
        size_t removed = 0;
        if (manifest.IsObject() && manifest.HasMember("assets") && manifest["assets"].IsArray()) {
            for (const auto& asset : manifest["assets"].GetArray()) {
                const std::string path = asset["logicalPath"].GetString();
                if (std::find(missing.begin(), missing.end(), path) == missing.end())
                    continue;
                const std::string hash = asset["hash"].GetString();
                removed +=
                    std::filesystem::remove(root + "packages/objects/" + hash.substr(0, 2) + "/" + hash + ".bin");
            }
        }
        EXPECT_EQ(removed, missing.size()) << "assets to leave out not found in the store";
    }
    std::vector<std::string> env = {std::string(kDownloadVariable) + "=" + dir.path};
    if (!missing.empty())
        env.push_back(std::string(kMissingVariable) + "=1");
    return qarn::test::runCasesInChild(filter, env);
}

inline qarn::network::CharacterPet petAt(int64_t power, int32_t level)
{
    qarn::network::CharacterPet pet;
    pet.id = 301;
    pet.petTemplateId = 52330;
    pet.name = "T.linh Gale";
    pet.nameEnglish = "Griffin";
    pet.rank = "SSS";
    pet.rankId = 7;
    pet.assetUrl = "/assets/pets/gelifen.pet.bin";
    pet.info.hp = 15820 + level;
    pet.info.attack = 2310;
    pet.info.physicalDefense = 904 + 10 * level;
    pet.info.magicDefense = 871;
    pet.info.speed = 152 + level;
    pet.info.power = power;
    pet.info.starLevel = level;
    pet.info.ascensionLevel = level;
    pet.info.dotPha = level;
    pet.info.thangTuoc = level;
    pet.ascensionStats = {12.5 + level, 8.25, 4.0, 4.0 + level, 1.5, 1000 * level};
    return pet;
}

class EnhancementTest : public petdetailstest::PetDetailsTest {
protected:
    using Mode = qarn::pet::PetEnhancementPreview::Mode;

    void SetUp() override
    {
        PetDetailsTest::SetUp();
        const char* download = std::getenv(kDownloadVariable);
        if (!download)
            GTEST_SKIP() << "run in a child by EnhancementFromTheDownload";
        // The store opens once per process, from the writable path of its first use.
        auto* files = cocos2d::FileUtils::getInstance();
        const std::string own = files->getWritablePath();
        files->setWritablePath(download);
        std::string error;
        ASSERT_TRUE(qarn::assets::RemoteAssetManager::instance().initialize(&error)) << error;
        files->setWritablePath(own);
    }

    void TearDown() override
    {
        for (qarn::pet::PetEnhancementPreview* overlay : held)
            overlay->release();
        held.clear();
        PetDetailsTest::TearDown();
    }

    // The overlay over the scene, retained so a test can look at it after it removed itself.
    qarn::pet::PetEnhancementPreview* show(const qarn::network::CharacterPet& before,
                                           const qarn::network::CharacterPet& after, Mode mode)
    {
        auto* overlay = qarn::pet::PetEnhancementPreview::create(
            before, after, mode,
            [this]() -> cocos2d::Node* {
                ++sourceCalls;
                auto* source = cocos2d::LayerColor::create(cocos2d::Color4B(200, 80, 80, 255), 120, 160);
                source->setName("pet-source");
                return source;
            },
            [this] { ++completions; }, [this] { ++closings; });
        if (!overlay)
            return nullptr;
        overlay->retain();
        held.push_back(overlay);
        scene->addChild(overlay, 200);
        harness.step();
        return overlay;
    }

    void tapScreen() { tapNode(scene); }

    // The time until the result counts as complete: the minimum or the title animation's end.
    static float completionTime(qarn::pet::PetEnhancementPreview* overlay)
    {
        auto* title = dynamic_cast<qarn::animation::BinAnimationPlayer*>(find(overlay, "pet-result-title"));
        return std::max(0.96f, title ? title->getDuration() : 0.f);
    }

    std::vector<qarn::pet::PetEnhancementPreview*> held;
    int sourceCalls = 0;
    int completions = 0;
    int closings = 0;
};

} // namespace petgrowthtest
