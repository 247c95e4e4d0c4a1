// The shop drawn offscreen from the development content, each state compared at half size with a
// reference image that was checked by eye.
#include "ShopScreenshotFixture.h"

namespace shoptest {
namespace {

using qarn::shop::ShopDialog;

using ShopScreenshot = ScreenshotTest;

TEST_F(ShopScreenshot, FullPage)
{
    qarn::network::CharacterProfile profile;
    profile.level = 5;
    profile.arenaCoin = 123456;
    qarn::shop::ShopConfig config = qarn::shop::makeDefaultShopConfig(qarn::shop::ShopType::Arena, profile);
    config.tabs[0].items = diamondItems(8);
    config.tabs[0].items[1].dailyLimit = 3;
    config.tabs[0].items[1].purchasedToday = 1;
    config.tabs[0].items[2].characterLevelRequired = 20;
    ASSERT_NE(open(ShopDialog::createWithConfig(profile, config, nullptr)), nullptr);
    expectMatches("shop-full-page");
}

TEST_F(ShopScreenshot, EmptyTab)
{
    ASSERT_NE(open(ShopDialog::create({}, qarn::shop::ShopType::Lobby, nullptr)), nullptr);
    expectMatches("shop-empty-tab");
}

} // namespace
} // namespace shoptest
