// A character level rise decided by the stand-in server: the profile the gateway commits after a
// claim reports the rise, and the running scene shows the level-up popup with its reward sums.
#include <filesystem>
#include <fstream>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "../gateway/GatewayE2eFixture.h"
#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "network/LevelUpNoticeHooks.h"
#include "ui/CharacterLevelUpNotifier.h"
#include "ui/CharacterLevelUpPreview.h"

using namespace gwe2e;
using qarn::ui::CharacterLevelUpNotifier;
using qarn::ui::CharacterLevelUpPreview;

namespace {

// Redeemed by the test and written into the copied mail.json; its static storage also outlives the
// JSON tree, which only points at it.
const char* const kCode = "LENCAP2026";

// The development data set with one more gift code, worth 500 character experience.
class LevelUpEnvironment : public E2eEnvironment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/qarn-levelup-data-XXXXXX";
        // The trailing slash lets file names be appended to the path directly.
        _dataDir = std::string(::mkdtemp(pattern)) + "/";
        std::filesystem::copy(qarn::test::StandInServer::gameDataDir(), _dataDir,
                              std::filesystem::copy_options::recursive);
        std::ifstream in(_dataDir + "mail.json");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document mail;
        mail.Parse(text.c_str());
        // ASSERT returns from SetUp on failure, so the base SetUp below is not reached with a
        // mail.json that lacks the gift code list.
        ASSERT_TRUE(mail.IsObject() && mail.HasMember("giftCodes"));
        auto& alloc = mail.GetAllocator();
        rapidjson::Value code(rapidjson::kObjectType), rewards(rapidjson::kArrayType), exp(rapidjson::kObjectType);
        exp.AddMember("rewardType", "Exp", alloc).AddMember("quantity", 500, alloc);
        rewards.PushBack(exp, alloc);
        // StringRef stores the pointer without copying the text, which a static constant allows.
        // AddMember moves its value, so rewards is null after this chain and has to be filled
        // beforehand.
        code.AddMember("code", rapidjson::StringRef(kCode), alloc)
            .AddMember("startDate", "2025-01-01", alloc)
            .AddMember("endDate", "2099-12-31", alloc)
            .AddMember("subject", "Quà lên cấp", alloc)
            .AddMember("content", "Kinh nghiệm nhân vật.", alloc)
            .AddMember("rewards", rewards, alloc);
        mail["giftCodes"].PushBack(code, alloc);
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        mail.Accept(writer);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the base SetUp runs.
        std::ofstream(_dataDir + "mail.json", std::ios::trunc) << buffer.GetString();
        // Set before the base SetUp, so that the environment it brings up can find the edited copy
        // rather than the original data.
        serverOptions().gameDataDir = _dataDir;
        E2eEnvironment::SetUp();
    }
    void TearDown() override
    {
        // The base goes down first, so the directory is still there while it finishes. The
        // error_code overload then keeps a failed removal from throwing.
        E2eEnvironment::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }

private:
    std::string _dataDir;
};

::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new LevelUpEnvironment);

// Runs each test on an empty scene of its own, with the notifier installed. The notifier's state
// is static and outlives a test, so it is cleared on both sides.
class LevelUpE2e : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        // Clearing before the install drops any notice left in the queue, which the test expects
        // to start empty.
        CharacterLevelUpNotifier::clear();
        CharacterLevelUpNotifier::install();
        scene = cocos2d::Scene::create();
        harness->runScene(scene);
        harness->step();
    }
    void TearDown() override
    {
        CharacterLevelUpNotifier::clear();
        // Assigning a default-made object drops the hooks in use, so that later tests do not
        // inherit them.
        LevelUpNoticeHooks::instance() = LevelUpNoticeHooks();
        E2eTest::TearDown();
    }

    // Turns a callback operation into a blocking call: starts it, pumps until the callback has
    // run, and returns its result. If the callback does not come, the pump expectation fails and
    // the result stays false.
    bool status(const std::function<void(StatusCallback)>& operation)
    {
        bool done = false, ok = false;
        operation([&](bool r, const ApiError& e) {
            ok = r;
            done = true;
            EXPECT_TRUE(r) << e.code << " " << e.message;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return ok;
    }
    // Looks the popup up by name among the scene's direct children, then the label on its panel. A
    // missing popup or label gives "(none)", so a comparison fails with readable text instead of
    // dereferencing null.
    std::string popupText(const std::string& name) const
    {
        auto* preview =
            dynamic_cast<CharacterLevelUpPreview*>(scene->getChildByName(CharacterLevelUpNotifier::kAutoPreviewName));
        auto* label = preview ? dynamic_cast<cocos2d::Label*>(preview->panel()->getChildByName(name)) : nullptr;
        return label ? label->getString() : "(none)";
    }

    cocos2d::Scene* scene = nullptr;
};

} // namespace

TEST_F(LevelUpE2e, AClaimedExperienceRiseShowsThePopupOnTheRunningScene)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    const int32_t start = client->session().profile.level;
    // 500 experience, at 100 + 60 per level passed.
    int32_t expected = start;
    // From level 1 the steps cost 100, 160 and 220, leaving 400, 240 and 20; the next costs 280,
    // so the loop ends at level 4.
    for (int64_t left = 500; left >= 100 + (expected - 1) * 60; ++expected)
        left -= 100 + (expected - 1) * 60;
    // Guards the test's own premise: from level 8 on a single level costs 520, more than the 500
    // given, and no rise would follow.
    ASSERT_GT(expected, start);
    int32_t first = 0, second = 0;
    // Computed over the whole range from start to expected, since one popup sums up all the levels
    // passed.
    CharacterLevelUpNotifier::rewardSums(start, expected, &first, &second);
    harness->step(0.1f);
    EXPECT_TRUE(CharacterLevelUpNotifier::pending().queue.empty()) << "the first commit of a session is no rise";

    ASSERT_TRUE(status([&](StatusCallback done) { client->redeemGiftCode(account, kCode, std::move(done)); }));
    // Redeeming and claiming are checked apart: only the claim may move the level.
    EXPECT_EQ(client->session().profile.level, start) << "the experience waits in the mail";
    ASSERT_TRUE(status([&](StatusCallback done) { client->claimAllMails(account, std::move(done)); }));
    // The claim's success and the committed profile are awaited separately, so the level is read
    // only once the session holds the new one.
    ASSERT_TRUE(pump([&] { return client->session().profile.level > start; }));
    EXPECT_EQ(client->session().profile.level, expected);
    // One entry for the whole rise, even when several levels are passed at once, as from 1 to 4.
    ASSERT_EQ(CharacterLevelUpNotifier::pending().queue.size(), 1u);

    // The queue is counted before these steps; the popup is read after 0.12 seconds of scene time.
    harness->step(0.06f);
    harness->step(0.06f);
    EXPECT_EQ(popupText("character-level-up-level"), "Chúc mừng bạn thăng cấp: Lv " + std::to_string(expected));
    EXPECT_EQ(popupText("character-level-up-reward-0"), "+" + std::to_string(first));
    EXPECT_EQ(popupText("character-level-up-reward-1"), "+" + std::to_string(second));

    client->clearSession(); // logout takes it down
    // No step lies between the logout and these checks, so the popup and the queue must be gone by
    // the time clearSession returns.
    EXPECT_EQ(scene->getChildByName(CharacterLevelUpNotifier::kAutoPreviewName), nullptr);
    EXPECT_TRUE(CharacterLevelUpNotifier::pending().queue.empty());
}
