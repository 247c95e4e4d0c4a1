// The personality panel and its two cards: what a row's button does, the cards' numbers and
// colours, and the panel's requests against the stand-in.
#include "GuardianFixture.h"

#include "2d/CCMenuItem.h"
#include "assets/BootstrapAssetManager.h"
#include "base/CCDirector.h"
#include "features/guardian/GuardianPersonalityCards.h"
#include "features/guardian/GuardianPersonalityDialog.h"
#include "renderer/CCTexture2D.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/UIRichText.h"
#include "ui/ViewportLayout.h"

namespace guardiantest {
namespace {

using qarn::guardian::GuardianPersonalityAddDialog;
using qarn::guardian::GuardianPersonalityBreakthroughDialog;
using qarn::guardian::GuardianPersonalityDialog;
using qarn::guardian::PersonalityRowAction;
using qarn::network::GuardianPersonalityRow;

// Loads textures from the shipped store, as the panel and cards need. The null last argument means
// that no error text is collected.
qarn::guardian::TextureLoader shippedLoader()
{
    return [](const std::string& path) {
        return qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", nullptr);
    };
}

// Builds a row from the four values that decide its button; the costs, chance and point range are
// fixed numbers that the confirmation texts are checked against.
GuardianPersonalityRow row(int32_t level, int32_t cap, int64_t points, int64_t limit)
{
    GuardianPersonalityRow r;
    r.level = level;
    r.levelCap = cap;
    r.points = points;
    r.limit = limit;
    r.successRate = 60;
    r.addPointsMin = 5;
    r.addPointsMax = 15;
    r.addCoin = 500;
    r.addStarStones = 1;
    r.addHeartGems = 0;
    r.breakCoin = 2000;
    r.breakStarStones = 2;
    r.breakHeartGems = 1;
    return r;
}

// The checks have an order: the top level first, then the cap, then the points. Level 25 with full
// points is still MaxToast, and level 5 at cap 5 with full points is still Requirement. Only below
// the cap do points decide: at or above the limit is Breakthrough, one short is Add.
TEST(GuardianPersonalityRows, TheButtonsActionByLevelCapAndPoints)
{
    struct Case {
        const char* name;
        GuardianPersonalityRow row;
        PersonalityRowAction action;
    } cases[] = {
        {"level 25", row(25, 25, 0, 100), PersonalityRowAction::MaxToast},
        {"level 25 with full points", row(25, 25, 2600, 2600), PersonalityRowAction::MaxToast},
        {"at its cap", row(5, 5, 600, 600), PersonalityRowAction::Requirement},
        {"level 0 before any stage opens one", row(0, 0, 0, 100), PersonalityRowAction::Requirement},
        {"points at the limit, level 24", row(24, 25, 2500, 2500), PersonalityRowAction::Breakthrough},
        {"points above the limit", row(3, 5, 450, 400), PersonalityRowAction::Breakthrough},
        {"one point short", row(3, 5, 399, 400), PersonalityRowAction::Add},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qarn::guardian::personalityRowAction(c.row), c.action) << c.name;
}

// Both the point range and each cost are multiplied by the count: ten adds turn 5–15 into 50–150
// and 500 coins into 5000. A cost of zero is still listed. The breakthrough text names the next
// level, 4 for a row at level 3.
TEST(GuardianPersonalityRows, ConfirmationsNameEveryCostTimesTheCount)
{
    const GuardianPersonalityRow r = row(3, 5, 0, 400);
    EXPECT_EQ(qarn::guardian::personalityAddConfirmation(r, 1),
              "Thêm 1 lần, nhận ngẫu nhiên 5–15 điểm?\nTiêu hao: 500 Coin, 1 Đá nâng sao, 0 Điểm tâm bảo hộ.");
    EXPECT_EQ(qarn::guardian::personalityAddConfirmation(r, 10),
              "Thêm 10 lần, nhận ngẫu nhiên 50–150 điểm?\nTiêu hao: 5000 Coin, 10 Đá nâng sao, 0 Điểm tâm bảo hộ.");
    EXPECT_EQ(qarn::guardian::personalityBreakConfirmation(r),
              "Đột phá lên Lv.4 với tỷ lệ thành công 60%?\nTiêu hao: 2000 Coin, 2 Đá nâng sao, 1 Điểm tâm bảo hộ "
              "(kể cả thất bại).");
}

class PersonalityCards : public GuardianTest { };

// The boundary is tested from both sides: holding exactly the 200 needed is enough, 199 is short.
TEST_F(PersonalityCards, MaterialAmountsAreRedWhenShortAndCoinsAlwaysBrown)
{
    struct Case {
        int64_t held;
        bool red;
    } cases[] = {{200, false}, {199, true}};
    for (const auto& c : cases) {
        GuardianPersonalityAddDialog::Request request;
        request.starStonesHeld = c.held;
        request.starStoneCost = 200;
        // The request names no coins held, so this cost could not be covered; the coin label must
        // stay brown even then.
        request.coinCost = 999999999;
        auto* card = GuardianPersonalityAddDialog::create(shippedLoader(), request, cocos2d::Vec2(600, 330), 1, {});
        ASSERT_NE(card, nullptr);
        auto* stones = dynamic_cast<cocos2d::Label*>(find(card, "guardian-personality-add-star-stone-amount"));
        auto* coins = dynamic_cast<cocos2d::Label*>(find(card, "guardian-personality-add-coin-amount"));
        ASSERT_NE(stones, nullptr);
        ASSERT_NE(coins, nullptr);
        EXPECT_EQ(stones->getString(), std::to_string(c.held) + "/200");
        EXPECT_EQ(stones->getTextColor(),
                  c.red ? cocos2d::Color4B(214, 28, 22, 255) : cocos2d::Color4B(92, 48, 22, 255));
        EXPECT_EQ(coins->getTextColor(), cocos2d::Color4B(92, 48, 22, 255));
    }
}

TEST_F(PersonalityCards, TheCardStaysInsideTheSafeArea)
{
    // An anchor at the right edge: the card's half width and a margin stay inside.
    const cocos2d::Rect safe = qarn::ui::currentViewport().safe;
    // The viewport's rectangle and the card's position have different origins, so the expected
    // values below subtract the visible origin.
    const cocos2d::Vec2 origin = cocos2d::Director::getInstance()->getVisibleOrigin();
    // The anchor lies 400 beyond the right edge and well below the bottom, so both axes have to be
    // clamped at once.
    auto* card =
        GuardianPersonalityAddDialog::create(shippedLoader(), {}, cocos2d::Vec2(safe.getMaxX() + 400, -400), 1, {});
    ASSERT_NE(card, nullptr);
    const float scale = card->cardScale();
    // The card's centre stays half a width, 244 times its scale, plus a margin of 8 from the edge;
    // vertically it is 168 times the scale plus 8. Only the card's size is scaled, not the margin.
    EXPECT_FLOAT_EQ(card->card()->getPositionX(), safe.getMaxX() - origin.x - 244 * scale - 8);
    EXPECT_FLOAT_EQ(card->card()->getPositionY(), safe.getMinY() - origin.y + 168 * scale + 8);
}

TEST_F(PersonalityCards, PreviewCardsOnlyTellThatTheyArePreviews)
{
    // An empty request has no onConfirm, and that is what makes the card a preview with sample
    // numbers.
    auto* card = GuardianPersonalityAddDialog::create(shippedLoader(), {}, cocos2d::Vec2(600, 330), 1, {});
    ASSERT_NE(card, nullptr);
    // toastText searches the fixture's scene, so the card must be in it for its toast to be found.
    scene->addChild(card);
    EXPECT_EQ(labelNamed(card, "guardian-personality-add-tier"), "Hiện tại Công cấp đột phá: 6");
    EXPECT_EQ(labelNamed(card, "guardian-personality-add-limit"), "Công giới hạn : 12000");
    for (const char* button : {"guardian-personality-add-1", "guardian-personality-add-10"}) {
        auto* item = dynamic_cast<cocos2d::MenuItem*>(find(card, button));
        ASSERT_NE(item, nullptr) << button;
        item->activate();
        EXPECT_EQ(toastText(), "Giao diện mẫu — tính năng đang phát triển");
    }

    // Connected, the tier line names the add's point range and the buttons confirm with their count.
    std::vector<int32_t> counts;
    GuardianPersonalityAddDialog::Request request;
    // Setting this callback is what turns the card into a connected one.
    request.onConfirm = [&](int32_t n) { counts.push_back(n); };
    request.pointsMin = 5;
    request.pointsMax = 15;
    auto* live = GuardianPersonalityAddDialog::create(shippedLoader(), request, cocos2d::Vec2(600, 330), 1, {});
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(labelNamed(live, "guardian-personality-add-tier"), "Mỗi lượt tăng ngẫu nhiên 5–15 điểm");
    dynamic_cast<cocos2d::MenuItem*>(find(live, "guardian-personality-add-10"))->activate();
    // Ten is pressed before one, so the expected list checks the order and the count each button
    // passes.
    dynamic_cast<cocos2d::MenuItem*>(find(live, "guardian-personality-add-1"))->activate();
    EXPECT_EQ(counts, (std::vector<int32_t>{10, 1}));
}

TEST_F(PersonalityCards, TheBreakthroughHeaderIsThreeShadowedRuns)
{
    GuardianPersonalityBreakthroughDialog::Request request;
    request.name = "Tốc độ";
    auto* card =
        GuardianPersonalityBreakthroughDialog::create(shippedLoader(), request, cocos2d::Vec2(600, 330), 1, {});
    ASSERT_NE(card, nullptr);
    auto* header = dynamic_cast<cocos2d::ui::RichText*>(find(card, "guardian-personality-breakthrough-header"));
    ASSERT_NE(header, nullptr);
    // The header is made of separate runs, so that the name in the middle can have its own colour
    // between two brown pieces.
    ASSERT_EQ(header->getElements().size(), 3);
    const cocos2d::Color3B colours[3] = {{92, 48, 22}, {18, 166, 36}, {92, 48, 22}};
    for (int i = 0; i < 3; ++i) {
        auto* run = dynamic_cast<cocos2d::ui::RichElementText*>(header->getElements().at(i));
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->getColor(), colours[i]);
        // The flags are a bit mask; other bits may be set as well.
        EXPECT_TRUE(run->getFlags() & cocos2d::ui::RichElementText::SHADOW_FLAG);
    }
    EXPECT_EQ(dynamic_cast<cocos2d::ui::RichElementText*>(header->getElements().at(1))->getText(), "Tốc độ");
    // The elements only describe the text. The lines hold the labels laid out from them, so this
    // loop checks that the shadow offset arrived in what is drawn.
    for (const auto& line : header->getLines())
        for (cocos2d::Node* node : line) {
            auto* label = dynamic_cast<cocos2d::Label*>(node);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getShadowOffset(), cocos2d::Size(2, -2));
        }
    EXPECT_EQ(labelNamed(card, "guardian-personality-breakthrough-rate"), "X.suất thành công: 40%");
}

class PersonalityPanel : public GuardianTest {
protected:
    // Returns the panel with its first state already loaded. The account and change callback are
    // set before present(), and settle() then waits for the reply, so tests can read the rows at
    // once.
    GuardianPersonalityDialog* connect()
    {
        auto* panel = GuardianPersonalityDialog::create(
            shippedLoader(), [this] { ++closed; }, client.get());
        if (!panel)
            return nullptr;
        scene->addChild(panel, 120);
        panel->connectServer(client->session().accountId, [this] { ++changes; });
        panel->present();
        EXPECT_TRUE(settle());
        return panel;
    }
    // The assertion leaves only this helper when the row is missing; the calling test carries on
    // and fails at its next check.
    void tapRow(GuardianPersonalityDialog* panel, int index)
    {
        auto* item =
            dynamic_cast<cocos2d::MenuItem*>(find(panel, "guardian-personality-action-" + std::to_string(index)));
        ASSERT_NE(item, nullptr);
        item->activate();
    }
    // Presses the confirmation's action and lets its step run.
    void confirm(GuardianPersonalityDialog* panel)
    {
        // Fails when no confirmation is open, so each confirm() must follow a press that opened
        // one.
        auto* dialog = dynamic_cast<AssetUpdateDialog*>(panel->getChildByName(GuardianPersonalityDialog::kConfirmName));
        ASSERT_NE(dialog, nullptr);
        dialog->onAction(nullptr);
        // Frames of zero seconds let the step deferred by the button run without moving any
        // animation.
        harness.step(0.0f);
        harness.step(0.0f);
    }
    // Searches from the newest request back. The lists of addresses and bodies run in parallel, so
    // one index serves both; an address never sent gives an empty string.
    std::string lastBody(const std::string& address) const
    {
        for (size_t i = transport->sent.size(); i > 0; --i)
            if (transport->sent[i - 1] == address)
                return transport->bodies[i - 1];
        return {};
    }
    // The panel counts stats from 0 and the table from 1, so setPoints(1, 100) writes stat 2. A
    // new row starts at level 0, while an existing one keeps its level and fails. The guardian's
    // revision is not touched.
    void setPoints(int stat, int64_t points)
    {
        onServer([&](auto& tx, int64_t character) {
            tx.exec(
                "INSERT INTO guardian_personality (character_id, stat, level, points, fails) VALUES (?1, ?2, 0, ?3, 0)"
                " ON CONFLICT (character_id, stat) DO UPDATE SET points = excluded.points",
                character, stat + 1, points);
        });
    }
    // Both counters are written by the callbacks given in connect().
    int closed = 0;
    int changes = 0;
};

TEST_F(PersonalityPanel, StateThenTheStageTheNextLevelNeeds)
{
    enterWithCharacter();
    GuardianPersonalityDialog* panel = connect();
    ASSERT_NE(panel, nullptr);
    // Five rows, one for each stat, come from the server even for a new character with no stored
    // points.
    EXPECT_EQ(panel->state().rows.size(), 5u);
    EXPECT_EQ(panel->state().configVersion.size(), 64u);
    EXPECT_EQ(changes, 0) << "a first state with the same revision changes nothing";
    EXPECT_EQ(labelNamed(find(panel, "guardian-personality-row-0"), "guardian-personality-level"), "Lv.0");
    EXPECT_EQ(labelNamed(find(panel, "guardian-personality-row-0"), "guardian-personality-value"), "0/100");
    tapRow(panel, 0); // level 0 at cap 0: the stage explains
    ASSERT_TRUE(settle());
    EXPECT_NE(lastBody("guardian.personality").find("\"action\":\"requirement\""), std::string::npos);
    // rfind with position 0 only matches at the start, so this checks the beginning of the toast
    // and leaves the rest open.
    EXPECT_EQ(toastText().rfind("Cần Thú bảo hộ Nhi đồng (độ thành thục 40)", 0), 0u) << toastText();
    EXPECT_EQ(panel->getParent(), scene) << "a refusal with rows keeps the panel";
}

TEST_F(PersonalityPanel, AddTenTimesThenBreakThrough)
{
    enterWithCharacter();
    // Without this, row 1 would be level 0 at cap 0 and its button would only explain the
    // requirement.
    setMaturity(40); // opens Lv.1-5
    // Materials for ten adds and a breakthrough are granted before the panel connects, so its
    // first state already counts them.
    for (const auto& grant : {std::pair<int32_t, int64_t>{1013, 40}, {1106, 5}})
        qarn::test::grantSignedInCharacter(
            [&](auto& admin, int64_t character) { return admin.grantItems(character, grant.first, grant.second); },
            *client);
    GuardianPersonalityDialog* panel = connect();
    ASSERT_NE(panel, nullptr);
    tapRow(panel, 1);
    ASSERT_NE(panel->addDialog(), nullptr);
    EXPECT_EQ(panel->addDialog()->request().name, "Công");
    // Level 0 has a limit of 100 points, which is the value set further down to make the row
    // ready.
    EXPECT_EQ(panel->addDialog()->request().pointsLimit, 100);
    dynamic_cast<cocos2d::MenuItem*>(find(panel->addDialog(), "guardian-personality-add-10"))->activate();
    auto* confirmation =
        dynamic_cast<AssetUpdateDialog*>(panel->getChildByName(GuardianPersonalityDialog::kConfirmName));
    ASSERT_NE(confirmation, nullptr);
    // The expected text is built from the panel's own row, so it follows the server's costs, and
    // the count of ten shows which button was pressed.
    EXPECT_EQ(confirmation->messageLabel()->getString(),
              qarn::guardian::personalityAddConfirmation(panel->state().rows[1], 10));
    confirm(panel);
    ASSERT_TRUE(settle());
    const std::string add = lastBody("guardian.personality");
    EXPECT_NE(add.find("\"action\":\"add\""), std::string::npos);
    // The request names the stat by the panel's row index, counted from 0, unlike the table
    // column.
    EXPECT_NE(add.find("\"stat\":1"), std::string::npos);
    EXPECT_NE(add.find("\"count\":10"), std::string::npos);
    EXPECT_NE(add.find("\"requestId\""), std::string::npos);
    EXPECT_EQ(panel->state().revision, 1);
    // Ten adds of at least 5 points each give 50 or more; the exact sum is random, so only the
    // lower bound is checked.
    EXPECT_GE(panel->state().rows[1].points, 50);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(panel->hasOpenSubDialog()) << "the rebuild closes the card";

    // Full points: the row breaks through, by the server's seeded chance.
    setPoints(1, 100);
    // The points were changed only in the database. The panel must read the state again, or it
    // would still treat the row as one to add to.
    panel->request("state", 0, 1);
    ASSERT_TRUE(settle());
    // With 100 of 100 points and a level below the cap, the same button now opens the breakthrough
    // card.
    tapRow(panel, 1);
    ASSERT_NE(panel->breakthroughDialog(), nullptr);
    dynamic_cast<cocos2d::MenuItem*>(find(panel->breakthroughDialog(), "guardian-personality-breakthrough-confirm"))
        ->activate();
    confirm(panel);
    ASSERT_TRUE(settle());
    EXPECT_NE(lastBody("guardian.personality").find("\"action\":\"break\""), std::string::npos);
    // Success depends on the server's draw, so the test accepts either outcome and checks that
    // level, success flag and toast agree.
    const bool rose = panel->state().rows[1].level == 1;
    EXPECT_EQ(rose, panel->state().breakthroughSucceeded);
    EXPECT_EQ(toastText(), rose ? "Đột phá tính cách thành công." : "Đột phá thất bại. Tỷ lệ lần sau tăng 10%.");
    // One change from the adds and one from the breakthrough. The read in between found the
    // revision it already knew and so reported nothing.
    EXPECT_EQ(changes, 2) << "the re-read after the points were set on the server kept its revision";
}

TEST_F(PersonalityPanel, AStaleRevisionIsRefusedThenReadAgain)
{
    enterWithCharacter();
    setMaturity(40);
    GuardianPersonalityDialog* panel = connect();
    ASSERT_NE(panel, nullptr);
    // Moves the server's revision ahead while the panel still holds the one from its first state,
    // as if another client had changed the guardian.
    onServer([](auto& tx, int64_t character) {
        tx.exec("UPDATE guardians SET revision = 7 WHERE character_id = ?1", character);
    });
    // Sends the add directly, without a card or confirmation; the server refuses it because its
    // revision is out of date.
    panel->request("add", 2, 1);
    ASSERT_TRUE(settle());
    // The last request sent must be the read that follows the refusal, not a repeat of the add.
    EXPECT_EQ(transport->sent.back(), "guardian.personality");
    EXPECT_NE(lastBody("guardian.personality").find("\"action\":\"state\""), std::string::npos)
        << "the refusal re-reads the state";
    EXPECT_EQ(panel->state().revision, 7);
    EXPECT_EQ(changes, 1) << "the re-read found another revision";
}

TEST_F(PersonalityPanel, AReplyForAnotherAccountClosesThePanel)
{
    enterWithCharacter();
    GuardianPersonalityDialog* panel = connect();
    ASSERT_NE(panel, nullptr);
    // The panel removes itself in this test; the extra reference keeps it valid for the parent
    // check and is given back at the end.
    panel->retain();
    panel->request("state", 0, 1);
    // The session is cleared with the request still open, so the reply no longer fits the
    // signed-in account when it arrives.
    client->clearSession();
    ASSERT_TRUE(settle());
    // Time for the closing animation, after which the panel has left the scene and called back
    // once.
    advance(0.3f);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(closed, 1);
    panel->release();
}

TEST_F(PersonalityPanel, PreviewRowsOpenTheirCardsWithoutRequests)
{
    // connectServer is never called, so the panel shows its sample rows although it has a client.
    auto* panel = GuardianPersonalityDialog::create(shippedLoader(), {}, client.get());
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel);
    // Taken before the taps, to show at the end that none of them sent a request.
    const size_t sent = transport->sent.size();
    tapRow(panel, 3); // not ready: the add card
    ASSERT_NE(panel->addDialog(), nullptr);
    EXPECT_EQ(panel->addDialog()->request().pointsLimit, 12000);
    // Only one card can be open at a time, so opening the breakthrough card drops the add card
    // from the panel.
    tapRow(panel, 0); // ready: the breakthrough card, the other one closed
    EXPECT_EQ(panel->addDialog(), nullptr);
    ASSERT_NE(panel->breakthroughDialog(), nullptr);
    EXPECT_EQ(panel->breakthroughDialog()->request().tier, 5);
    // The panel's dismissal closes only the card.
    panel->dismiss();
    // Dismissal works from the inside out: with a card open it closes the card, and the panel
    // stays until it is dismissed again.
    EXPECT_TRUE(panel->breakthroughDialog()->isClosing());
    EXPECT_FALSE(panel->isClosing());
    EXPECT_EQ(transport->sent.size(), sent);
}

} // namespace
} // namespace guardiantest
