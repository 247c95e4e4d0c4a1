// The settings and appearance dialogs drawn offscreen from the development content, compared at
// half size with reference images that were checked by eye.
#include "SettingAppearanceFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "lobby/dialogs/AppearanceDialog.h"
#include "lobby/dialogs/SettingDialog.h"
#include "testing/OffscreenGL.h"

namespace {

using qarn::network::CharacterAppearanceOption;

// Draws the settings dialog and the appearance dialog into an offscreen GL frame and compares each
// frame with a stored image. SetUp starts the headless scene first, then makes the GL context and
// puts a flat colour behind everything. Each test builds its dialog from fixed values, steps the
// clock, compares, and dismisses the dialog with time to close before teardown.
class SettingAppearanceScreenshot : public settingtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        std::string error;
        // GTEST_FAIL returns from SetUp at once, and googletest then skips the test body, so no
        // frame is drawn without a context. TearDown still runs.
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
        // The lobby would be behind.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }
    void expectReference(const std::string& name, const std::vector<rendertest::IgnoredRegion>& ignored = {})
    {
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/lobby/dialogs/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true, ignored);
    }
};

TEST_F(SettingAppearanceScreenshot, TheSettingsDialog)
{
    qarn::audio::AudioService::instance().setMusicPercent(65);
    qarn::audio::AudioService::instance().setSoundPercent(30);
    auto* dialog = qarn::gameplay::setting::SettingDialog::create(nullptr);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 60);
    harness.advance(0.4f);
    expectReference("setting-dialog");
    dialog->dismiss();
    harness.advance(0.3f);
}

TEST_F(SettingAppearanceScreenshot, TheAppearanceDialogWithItsLooks)
{
    qarn::network::CharacterProfile profile;
    profile.accountId = 9;
    profile.armatureId = 52129;
    profile.inventories.resize(1);
    profile.inventories[0].items.resize(1);
    profile.inventories[0].items[0].templateId = 1054;
    profile.inventories[0].items[0].quantity = 3;
    auto* dialog = qarn::character::CharacterTransformationDialog::create(profile);
    ASSERT_NE(dialog, nullptr);
    // The loader is set before show(), so the looks come from this lambda and not from a server.
    dialog->setOptionsLoader([](qarn::character::CharacterTransformationDialog::OptionsCallback callback) {
        qarn::network::CharacterAppearanceOptions options;
        options.originalArmatureId = 2;
        options.currentArmatureId = 52129;
        const std::pair<int32_t, const char*> pets[] = {{0, "nvzhujue"},    {51230, "fenghuang"}, {52129, "sikula"},
                                                        {52330, "gelifen"}, {51429, "annu"},      {11102, "beiling"},
                                                        {11201, "shaman"}};
        for (const auto& [id, rig] : pets) {
            CharacterAppearanceOption o;
            o.petTemplateId = id;
            // Id 0 is the original look: it gets armature 2, the same as originalArmatureId above.
            o.armatureId = id > 0 ? id : 2;
            // Three ranks come out of the ids: 51230 gives 7, 11102 gives 1 and 0 gives 0.
            o.rankId = id > 20000 ? 7 : id > 0 ? 1 : 0;
            o.armatureName = rig;
            o.assetUrl = id > 0 ? std::string("/assets/pets/") + rig + ".pet.bin"
                                : std::string("/assets/characters/") + rig + ".character.bin";
            o.iconUrl = "/assets/icons/1002.bin";
            options.options.push_back(o);
        }
        // Answers inside the loader call itself, so the picture does not depend on when a reply
        // arrives.
        callback(true, options, qarn::network::ApiError());
    });
    dialog->show(scene, 300);
    harness.advance(0.5f);
    expectReference("appearance-dialog");
    dialog->dismiss(nullptr);
    harness.advance(0.5f);
}

} // namespace
