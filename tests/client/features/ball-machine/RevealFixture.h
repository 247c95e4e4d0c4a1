/*
 * Builds reward records from a fixed pet table and runs the reward dialog on a stepped harness
 * with an offscreen GL context and a headless audio backend. A test fills the options with
 * singleDraw, tenDraw or granted, hands them to push, then advances frames with stepUntil or the
 * harness until the state it checks is reached. SetUp points process-wide services (file lookup,
 * configuration, audio) at the package and a temporary folder, and TearDown puts file lookup and
 * audio back, so the order of steps in both matters. The audio backend is shared with the audio
 * code, which lets a test count sounds by their bytes.
 */
#pragma once
// The reward reveal on the stepped clock: the offscreen GL (rigs are measured by rendering), the
// application package (fonts and a "core.dat" of the development content with the pets' talk
// file, from the stand-in's package), sounds that know the click and the reveal sound, and a host scene the reveal is pushed
// over with the openers' fade.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCScene.h"
#include "2d/CCTransition.h"
#include "HeadlessAudioBackend.h"
#include "StandInPackage.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/ConfigStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTextureCache.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"

namespace revealtest {

namespace fs = std::filesystem;
using qarn::ballmachine::BallMachineRewardDialog;
using qarn::ballmachine::PetRewardItem;
using qarn::ballmachine::RewardDialogOptions;

// The stand-in's client package (its archive holds the talk file): the shipped archive is opened
// once per process, so the reveal and the dialog against the stand-in must share one.
inline const std::string& packageDir() { return qarn::test::standInPackage().package; }

// Pets of the development data set, with the rigs and icons the content ships.
inline PetRewardItem dataPet(size_t i, const std::string& instanceId = "")
{
    struct Row {
        int32_t id;
        const char* name;
        int32_t rankId;
        int32_t classId;
        const char* rig;
    };
    // Rows 0 to 7 have rankId 7 and rows 8 to 11 have rankId 1. The grid test without new pets
    // counts the children of the first ten cells and relies on neither rank having an aura, so a
    // row of another rank there would change its result.
    static const Row rows[] = {
        {52129, "T.linh Volcanic", 7, 1, "sikula"},   {51230, "T.linh Fire", 7, 2, "fenghuang"},
        {52330, "T.linh Gale", 7, 3, "gelifen"},      {51429, "T.linh Metella", 7, 4, "annu"},
        {52225, "T.linh Lửa rồng", 7, 2, "moshite"},  {52131, "T.Linh Dễ Thương", 7, 1, "baibai"},
        {52332, "T.Linh Thần Nữ", 7, 3, "Valkyrie"},  {52432, "T.Linh Mộng Mơ", 7, 4, "poyi"},
        {11102, "T.linh Chân trâu", 1, 1, "beiling"}, {11201, "Mèo lửa", 1, 2, "shaman"},
        {11303, "T.linh Baloon", 1, 3, "balong"},     {11401, "T.linh Thổ", 1, 4, "nuomu"},
    };
    // Indexed by rankId: 1 gives D and 7 gives SSS. A row with a rankId above 7 would read past
    // the end.
    static const char* letters[] = {"", "D", "C", "B", "A", "S", "SS", "SSS"};
    // The index wraps around the twelve rows, so 12 gives the first pet again.
    const Row& row = rows[i % (sizeof rows / sizeof rows[0])];
    PetRewardItem pet;
    pet.instanceId = instanceId;
    pet.petTemplateId = row.id;
    pet.name = row.name;
    pet.rankId = row.rankId;
    pet.rank = letters[row.rankId];
    pet.classId = row.classId;
    pet.assetUrl = std::string("/assets/pets/") + row.rig + ".pet.bin";
    pet.iconAsset = std::to_string(row.id);
    pet.quote = pet.name + " đã sẵn sàng chiến đấu!";
    // New by default, which suits a single draw; tenDraw overwrites this flag for its pets.
    pet.newForCollection = true;
    return pet;
}

inline RewardDialogOptions singleDraw(const PetRewardItem& pet)
{
    RewardDialogOptions o;
    o.revealMode = 0;
    o.primaryReward = pet;
    // The pet is given twice, as the primary reward and as the one entry of the reward list;
    // granted leaves the list empty instead.
    o.rewards = {pet};
    o.hasBonus = true;
    o.bonus = {"img9407", "Phần thưởng thêm:", "Đá triệu hồi", "x1"};
    o.spinCost = {"img9409", "img9407", "100"};
    // 12 of 50 leaves room, so a tap on draw again goes straight to the spin callback. The storage
    // confirmation needs a full storage, as the screenshot test sets with 60 of 60.
    o.petCount = 12;
    o.petCapacity = 50;
    return o;
}

// Ten pets of the data set; those at `fresh` are new to the collection.
inline RewardDialogOptions tenDraw(const std::vector<size_t>& fresh, size_t count = 10)
{
    // The count must be at least 1, because front() is taken from the filled list. Indexes in the
    // fresh list at or beyond the count have no effect.
    RewardDialogOptions o;
    o.revealMode = 1;
    for (size_t i = 0; i < count; ++i) {
        // Instance ids run from 9000 upwards, so pets stay distinct even when a count above 12
        // repeats rows of the table.
        PetRewardItem pet = dataPet(i, std::to_string(9000 + i));
        const bool isNew = std::find(fresh.begin(), fresh.end(), i) != fresh.end();
        // The two flags are kept as opposites; with none fresh the dialog has no spotlight step
        // and goes to the grid.
        pet.alreadyCollected = !isNew;
        pet.newForCollection = isNew;
        o.rewards.push_back(pet);
    }
    o.primaryReward = o.rewards.front();
    o.hasBonus = true;
    o.bonus = {"img9407", "Phần thưởng thêm:", "Đá triệu hồi", "x10"};
    o.spinCost = {"img9409", "img9407", "900"};
    o.petCount = 20;
    o.petCapacity = 50;
    return o;
}

inline RewardDialogOptions granted(const PetRewardItem& pet)
{
    RewardDialogOptions o;
    o.revealMode = 2;
    o.primaryReward = pet;
    return o;
}

class RevealTest : public ::testing::Test {
protected:
    // Must equal the path the dialog asks for, since the asset source below answers by exact
    // comparison.
    static constexpr const char* kRevealSound = "/assets/audio/616.bin";

    void SetUp() override
    {
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
        qarn::threading::CocosThread::bindCurrentThread();
        // FreeType keeps font data it has loaded, so it is shut down before the resource root
        // changes and fonts are then read from this package.
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        // Both are read before the change below, so that TearDown can restore them. The original
        // search paths are the ones without the root prefixed.
        _previousRoot = files->getDefaultResourceRootPath();
        _previousPaths = files->getOriginalSearchPaths();
        // The root comes first because relative search paths are resolved against it.
        files->setDefaultResourceRootPath(packageDir());
        files->setSearchPaths({"assets/"});
        dataRoot = makeTempDir("qarn-reveal-data");
        qarn::config::ConfigStorage::instance().setDataRoot(dataRoot);
        backend = std::make_shared<qarn::audio::HeadlessAudioBackend>();
        // The backend and the asset source are in place before initialize, and the source needs
        // dataRoot, which is made above.
        qarn::audio::ios::setBackend(backend);
        audio().setAssetSource(sounds());
        audio().initialize();
        host = cocos2d::Scene::create();
        host->setName("reveal-host");
        harness.runScene(host);
        // The director takes a new scene at a frame, so one step makes the host the running scene
        // before a test pushes over it.
        harness.step();
    }

    void TearDown() override
    {
        // The director ends first, so the scenes go while audio and fonts still exist.
        harness.endDirector();
        audio().shutdown();
        // The service is a singleton that outlives the fixture, so it must not keep a source that
        // names the removed folder.
        audio().setAssetSource(qarn::audio::AudioService::defaultAssetSource());
        qarn::audio::ios::setBackend(nullptr);
        // Font atlases refer to FreeType fonts, so they are purged before the library is shut
        // down.
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousPaths);
        std::error_code ignored;
        // The error code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dataRoot, ignored);
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }

    // The click and the reveal sound; every other path is missing.
    qarn::audio::AudioService::AssetSource sounds()
    {
        qarn::audio::AudioService::AssetSource source;
        // Copied into the lambda instead of capturing the fixture, because the audio service holds
        // the source beyond this call.
        const std::string root = dataRoot;
        source.dataRoot = [root] { return root; };
        source.initializeAssets = [](std::string*) { return true; };
        source.downloaded = [](const std::string& path, qarn::assets::MaterializedAsset* out, std::string* error) {
            // The bytes are plain words and not wave data; voicesOf recognises a sound by them.
            std::string bytes;
            if (path == qarn::audio::AudioService::kUiClickPath)
                bytes = "click";
            else if (path == kRevealSound)
                bytes = "reveal";
            else {
                *error = "no " + path;
                return false;
            }
            qarn::assets::AssetBinFile file{"main.wav", "main", "audio/wav", {bytes.begin(), bytes.end()}};
            out->files["main.wav"] = file;
            out->roles["main"] = "main.wav";
            return true;
        };
        // Refuses each path, so a sound can come from the downloaded lambda alone.
        source.bootstrap = [](const std::string& path, qarn::assets::MaterializedAsset*, std::string* error) {
            *error = "no " + path;
            return false;
        };
        return source;
    }

    size_t voicesOf(const std::string& bytes) const
    {
        size_t n = 0;
        // Adds 1 for a voice whose bytes are exactly the given word, such as "reveal".
        for (int id : backend->voices())
            n += backend->voice(id)->bytes == bytes;
        return n;
    }

    // The scene made and pushed over the host with the openers' 0.2 s fade through black, then
    // stepped until the fade has finished.
    BallMachineRewardDialog* push(const RewardDialogOptions& options, std::function<void()> closed = {},
                                  BallMachineRewardDialog::SpinAgain again = {},
                                  BallMachineRewardDialog::ExpandPetStorage expand = {})
    {
        BallMachineRewardDialog* scene =
            BallMachineRewardDialog::createScene(options, std::move(closed), std::move(again), std::move(expand));
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // Callers check the returned pointer themselves.
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        harness.director()->pushScene(cocos2d::TransitionFade::create(0.2f, scene, cocos2d::Color3B::BLACK));
        // The transition is the running scene while it fades. The bound of 40 frames turns a fade
        // that never ends into a failure instead of a hang.
        for (int i = 0; i < 40 && harness.director()->getRunningScene() != scene; ++i)
            harness.step();
        EXPECT_EQ(harness.director()->getRunningScene(), scene);
        return scene;
    }

    // Frames until `done` holds; false after `limit` frames.
    bool stepUntil(const std::function<bool()>& done, int limit = 240)
    {
        // The condition is tested before each step, so one that already holds costs no frame. With
        // a limit of 3 there are at most three steps and four tests, the last one after the loop.
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            harness.step();
        }
        return done();
    }

    // Pet rig atlases the engine's texture cache holds.
    static int rigTextures()
    {
        const std::string info = cocos2d::Director::getInstance()->getTextureCache()->getCachedTextureInfo();
        int n = 0;
        // The cache describes its textures as text with the key in quotes. From each prefix found,
        // the next quote ends the key, and the texture counts if the six characters before that
        // quote are "/atlas"; other textures under the same prefix are passed over.
        for (size_t at = info.find("memory-rig://"); at != std::string::npos; at = info.find("memory-rig://", at + 1))
            n += info.compare(info.find('"', at) - 6, 6, "/atlas") == 0 ? 1 : 0;
        return n;
    }

    cocos2d::testing::EngineHarness harness;
    // Declared after the harness and so destroyed before it. Autoreleased objects a test creates
    // land here, and a test that uses a scene after its pop must retain it.
    cocos2d::AutoreleasePool pool;
    // Not retained here; the director owns it while it is on the scene stack.
    cocos2d::Scene* host = nullptr;
    std::string dataRoot;
    std::shared_ptr<qarn::audio::HeadlessAudioBackend> backend;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
};

} // namespace revealtest
