// The VIP screen drawn offscreen from the development content, each state compared at half size
// with a reference image that was checked by eye.
#include "ShopScreenshotFixture.h"
#include "features/shop/VipPrivilegeDialog.h"

namespace shoptest {
namespace {

using qarn::vip::VipPrivilegeDialog;

class VipScreenshot : public ScreenshotTest {
protected:
    VipPrivilegeDialog* showLive(int32_t vip, int64_t recharged)
    {
        enterWithCharacter();
        onServer([&](auto& tx, int64_t character) {
            tx.exec("UPDATE characters SET vip_level = ?2, recharged_diamonds = ?3 WHERE id = ?1", character, vip,
                    recharged);
        });
        refreshProfile();
        VipPrivilegeDialog* dialog = VipPrivilegeDialog::create(api().session().profile, {});
        if (dialog == nullptr)
            return nullptr;
        dialog->show(scene, 300);
        // The gifts' animated rank frames start with the answer: waited for before the clock
        // moves, they are as old in every run, however long the answer took.
        EXPECT_TRUE(pump([&] { return !dialog->busy(); }));
        advance(0.4f);
        harness.step(0.0f);
        return dialog;
    }
};

TEST_F(VipScreenshot, Live)
{
    ASSERT_NE(showLive(2, 700), nullptr);
    expectMatches("vip-live");
}

TEST_F(VipScreenshot, ClaimedTier)
{
    VipPrivilegeDialog* dialog = showLive(1, 300);
    ASSERT_NE(dialog, nullptr);
    bool done = false;
    qarn::network::DailyActivity gift;
    for (const auto& a : dialog->activityState().activities)
        if (a.activityId == "vip_1")
            gift = a;
    ASSERT_EQ(gift.activityId, "vip_1");
    api().claimActivity(api().session().accountId, gift, "", [&](bool ok, const auto& e) {
        EXPECT_TRUE(ok) << e.code;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    dialog->refreshVip();
    ASSERT_TRUE(pump([&] { return !dialog->busy(); }));
    harness.step(0.0f);
    ASSERT_NE(find(dialog, "vip-claimed-button"), nullptr);
    expectMatches("vip-claimed");
}

TEST_F(VipScreenshot, Preview)
{
    // The preview takes its pictures from the loader: here the development content's.
    VipPrivilegeDialog* probe = VipPrivilegeDialog::create({}, {});
    ASSERT_NE(probe, nullptr);
    probe->retain();
    VipPrivilegeDialog* dialog = VipPrivilegeDialog::create(
        {}, [probe](const std::string& path) { return probe->loadUiTexture(path); });
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 300);
    advance(0.4f);
    expectMatches("vip-preview");
    dialog->removeFromParent();
    probe->release();
}

} // namespace
} // namespace shoptest
