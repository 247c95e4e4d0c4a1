// The home scene, its saved accounts list and its registration dialog showing an error, drawn
// offscreen from the development content and compared at half size with references that were
// checked by eye. QARN_WRITE_REFERENCE=1 rewrites them; on a mismatch the frame drawn is left in
// the build folder as home-<name>-actual.png.
#include "HomeFixture.h"

#include <cstdlib>

#include "../../engine/render/PixelTestSupport.h"
#include "2d/CCLabel.h"
#include "core/AccountStorage.h"
#include "platform/CCImage.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;

namespace {

// Draws the fixture's scene offscreen and compares it with a stored picture. Each test brings the
// scene into a fixed state first and calls expectMatchesReference last.
class HomeScreenshot : public hometest::HomeTest {
protected:
    void SetUp() override
    {
        hometest::HomeTest::SetUp();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so nothing is drawn without a
        // context.
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
    }

    // Half size, top row first, opaque.
    static Image* halfSizeTopDown(const Image* drawn, int w, int h)
    {
        // Every 2 by 2 block of source pixels becomes one pixel. The source must be w by h with
        // four bytes per pixel.
        const int hw = w / 2, hh = h / 2;
        std::vector<unsigned char> bytes(static_cast<size_t>(hw) * hh * 4);
        for (int y = 0; y < hh; ++y)
            for (int x = 0; x < hw; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += drawn->getData()[(static_cast<size_t>(2 * y + dy) * w + 2 * x + dx) * 4 + ch];
                    // The drawn rows run from the bottom up, so they are flipped: at hh = 330, row
                    // 0 goes to row 329. Adding 2 before dividing by 4 rounds to the nearest
                    // value, so samples 10, 10, 11 and 11 give 44 / 4 = 11 where plain division
                    // would give 10.
                    bytes[(static_cast<size_t>(hh - 1 - y) * hw + x) * 4 + ch] =
                        ch == 3 ? 255 : static_cast<unsigned char>((sum + 2) / 4);
                }
        // The image is returned with one reference, which the caller has to release.
        auto* image = new Image();
        image->initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), hw, hh, 8);
        return image;
    }

    // ASSERT and GTEST_SKIP return from this method only, not from the calling test, so nothing
    // that depends on a match should follow the call.
    void expectMatchesReference(const std::string& name)
    {
        const int w = 1200, h = 660;
        rendertest::Canvas canvas(w, h);
        ASSERT_TRUE(canvas.draw(scene));
        Image* actual = halfSizeTopDown(canvas.image(), w, h);
        const std::string reference = std::string(QARN_SOURCE_DIR) + "/tests/client/home/" + name + "-reference.png";
        const std::string actualPath = std::string(QARN_BINARY_DIR) + "/home-" + name + "-actual.png";
        const char* write = std::getenv("QARN_WRITE_REFERENCE");
        if (write && std::string(write) == "1") {
            ASSERT_TRUE(actual->saveToFile(reference, true));
            // GTEST_SKIP returns, so the image is released first. The run counts as skipped
            // because nothing was compared.
            actual->release();
            GTEST_SKIP() << "reference written to " << reference;
        }
        Image expected;
        ASSERT_TRUE(expected.initWithImageFile(reference)) << "no reference image at " << reference;
        // A reference of another size would pair up unrelated pixels, so the size is settled
        // before the loop.
        ASSERT_EQ(expected.getWidth(), w / 2);
        ASSERT_EQ(expected.getHeight(), h / 2);
        // Glyph edges may shift by a shade between rasteriser builds; shapes and colours may not.
        const int channelTolerance = 24;
        int differing = 0;
        long totalDiff = 0;
        const int pixels = (w / 2) * (h / 2);
        for (int i = 0; i < pixels; ++i) {
            int worst = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const int d = std::abs(int(actual->getData()[i * 4 + ch]) - int(expected.getData()[i * 4 + ch]));
                worst = std::max(worst, d);
                totalDiff += d;
            }
            differing += worst > channelTolerance ? 1 : 0;
        }
        const double meanDiff = double(totalDiff) / (pixels * 3);
        // Two limits work together. Of 600 x 330 = 198000 pixels, 990 may have a channel off by
        // more than 24, which allows for glyph edges. The mean catches a faint change everywhere:
        // a frame 3 shades darker throughout has no differing pixel but a mean of 3, and fails.
        const bool ok = differing <= pixels / 200 && meanDiff < 2.0;
        if (!ok)
            actual->saveToFile(actualPath, true);
        actual->release();
        EXPECT_TRUE(ok) << differing << " pixels differ by more than " << channelTolerance << ", mean difference "
                        << meanDiff << "; the frame drawn is at " << actualPath;
    }

    // The saved logins the pictures show, newest first.
    static void saveAccounts()
    {
        for (const char* name : {"lan_anh", "minh_quan", "thu_trang_2024"})
            ASSERT_TRUE(qarn::account::AccountStorage::instance().save({name, "matkhau!9"}));
    }
};

} // namespace

TEST_F(HomeScreenshot, HomeScene)
{
    saveAccounts();
    show(HomeScene::create());
    // A fixed amount of time, so that anything moving is drawn at the same moment in every run.
    harness->advance(0.3f);
    expectMatchesReference("home");
}

TEST_F(HomeScreenshot, SavedAccountsList)
{
    saveAccounts();
    HomeScene* home = show(HomeScene::create());
    home->openSavedAccounts(nullptr);
    harness->advance(0.3f);
    expectMatchesReference("saved-accounts");
}

TEST_F(HomeScreenshot, RegistrationDialogWithAnError)
{
    HomeScene* home = show(HomeScene::create());
    home->openRegisterDialog();
    home->registerField(0)->setString("abc");
    home->registerField(1)->setString("matkhau!9");
    home->submitRegistration();
    harness->advance(0.3f);
    // Checked before the picture, so a missing error fails by name and cannot be written into a
    // new reference.
    ASSERT_FALSE(home->registerErrorLabel()->getString().empty());
    expectMatchesReference("register-error");
}
