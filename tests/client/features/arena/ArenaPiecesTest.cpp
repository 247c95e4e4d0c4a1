// The arena's smaller pieces: the item templates, the honour titles and the rules text, the rules,
// leaderboard and reports dialogs, the Back key and the registration under the lobby's key.
#include "ArenaFixture.h"

#include "2d/CCMenuItem.h"
#include "base/CCEventKeyboard.h"
#include "core/SafeRef.h"
#include "features/arena/ArenaChallengeDialog.h"
#include "features/arena/ArenaItemTemplates.h"
#include "features/arena/ArenaLeaderboardDialog.h"
#include "features/arena/ArenaReportsDialog.h"
#include "features/arena/ArenaRulesDialog.h"
#include "features/arena/ArenaRulesText.h"
#include "features/shop/ShopDialog.h"
#include "lobby/ArenaPodium.h"
#include "lobby/FeatureDialogRegistry.h"
#include "localization/LocalizedText.h"
#include "ui/KernalNumber.h"
#include "ui/UIButton.h"

namespace qarn::features {
// Only declared here, for the registration test at the end; the linker has to find the definition,
// so a renamed function or namespace breaks the link and not the compile.
void registerArena();
}

namespace qarn::arena {
namespace {

// Adds one shortcut to the shared arena fixture. Tests that need a player and a server state call
// enter() and open() instead of preview().
class ArenaPieces : public arenatest::ArenaTest {
protected:
    // Gives a dialog made from a gender alone, without a profile, already stepped 0.3 s past
    // show(). A failed create comes back as null, so callers assert on the result before using it.
    ArenaDialog* preview()
    {
        ArenaDialog* dialog = ArenaDialog::create("female");
        if (dialog) {
            dialog->show(scene, 118);
            harness.advance(0.3f);
        }
        return dialog;
    }
};

// The text has two parts: everything before the first empty line is the body, and after it each
// line of the form name, tab, range becomes a row.
TEST(ArenaRulesText, TheRulesSplitAtTheFirstEmptyLineAndKeepOnlyLinesWithATab)
{
    const ArenaRulesText rules = splitArenaRules(localization::localVi[localization::vi::kArenaRules]);
    // rfind with a start of 0 can match only at the very beginning, so this is a prefix check that
    // never searches the rest of the text.
    EXPECT_EQ(rules.body.rfind("1. Mỗi lần tấn công cần 2 điểm Ý chí", 0), 0u);
    EXPECT_EQ(rules.body.find("\n\n"), std::string::npos);
    // Fatal, because the checks below index rows 0 and 9.
    ASSERT_EQ(rules.rows.size(), 10u);
    EXPECT_EQ(rules.rows[0], std::make_pair(std::string("Giáo Hoàng T.linh"), std::string("Xếp hạng: 1")));
    EXPECT_EQ(rules.rows[9].second, "Xếp hạng: Sau Top 5000");

    // Without an empty line the whole text is body, and a tab inside it makes no row.
    const ArenaRulesText noGap = splitArenaRules("a\nb\tc");
    EXPECT_EQ(noGap.body, "a\nb\tc");
    EXPECT_TRUE(noGap.rows.empty());
    // After the first gap both "no tab here" and the second empty line are dropped, so A, B and C
    // land at indexes 0, 1 and 2.
    const ArenaRulesText skipped = splitArenaRules("body\n\nA\t1\nno tab here\nB\t2\n\nC\t3");
    ASSERT_EQ(skipped.rows.size(), 3u) << "a line without a tab leaves no gap";
    EXPECT_EQ(skipped.rows[1].first, "B");
    EXPECT_EQ(skipped.rows[2].second, "3");
}

TEST(ArenaRulesText, TitlesFollowTheRankBands)
{
    // Picked around the bounds: 3 and 4 lie on two sides of one, 50 and 51 of another. Ranks below
    // 1 have no title, and the largest int shows that the last band has no upper end.
    const std::pair<int, const char*> table[] = {
        {-3, ""},
        {0, ""},
        {1, "Giáo Hoàng T.linh"},
        {2, "T.linh Hiền Giả"},
        {3, "T.linh Hiền Giả"},
        {4, "Sư Phụ T.linh"},
        {50, "Đại Sứ T.Linh"},
        {51, "Sứ Giả Thượng Đẳng"},
        {501, "T.linh Sứ Giả"},
        {5000, "Thầy H.luyện T.linh"},
        {6000, "Người H.luyện T.linh"},
        {2147483647, "Người H.luyện T.linh"},
    };
    for (const auto& [rank, title] : table)
        EXPECT_EQ(arenaTitleForRank(rank), title) << rank;
    // No empty line means no title lines, so even a valid rank gets an empty title.
    EXPECT_EQ(arenaTitleForRank(5, "no empty line"), "");
    // Lines pair with the bounds in order; a line without a tab gives itself whole.
    EXPECT_EQ(arenaTitleForRank(5, "x\n\nA\tb\nB\nC\tc"), "C");
    // A belongs to rank 1, B to ranks 2 and 3, C to the band that holds 5. B has no tab, yet it
    // keeps its place; if it were dropped as splitArenaRules drops such lines, C would move up a
    // band and ranks 2 and 3 would get the wrong title.
    EXPECT_EQ(arenaTitleForRank(2, "x\n\nA\tb\nB"), "B");
    EXPECT_EQ(arenaTitleForRank(400, "x\n\nA\tb\nB"), "") << "no line left";
}

TEST_F(ArenaPieces, TheItemTemplates)
{
    // Rank 1 has an image of its own. The other ranks tried share the second one, even 0 and 4,
    // for which no podium item is built.
    EXPECT_EQ(arenaPodiumTitleAsset(1), "/assets/danhhieus/img5110.bin");
    for (int rank : {0, 2, 3, 4})
        EXPECT_EQ(arenaPodiumTitleAsset(rank), "/assets/danhhieus/img5109.bin") << rank;

    // Node::create returns an autoreleased node and nothing here retains this one, so it lasts
    // only until the pool is next cleared. Its checks therefore come before preview() steps any
    // frames.
    cocos2d::Node* parent = cocos2d::Node::create();
    // A rank below zero is drawn as 0, with no minus sign. The cast is needed to read the text
    // back.
    auto* negative = dynamic_cast<ui::KernalNumber*>(createArenaRankNumber(-5, 35, cocos2d::Vec2(1, 2), parent));
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->text(), "0");
    EXPECT_EQ(negative->getParent(), parent);
    cocos2d::Node* wide = createArenaRankNumber(1234567890, 35, cocos2d::Vec2::ZERO, parent);
    ASSERT_NE(wide, nullptr);
    // The content size leaves out the node's own scale, so the product is the width actually
    // drawn: ten digits are shrunk to fit 90.
    EXPECT_NEAR(wide->getContentSize().width * wide->getScale(), 90.f, 0.01f);

    // Level 0 and power -7 are out of range on purpose: the podium item shows the level as 1, and
    // the opponent row further down shows the power as 0.
    ArenaPlayerViewData player(2, "Lan", 0, -7, "/assets/imgs/img10916.bin");
    // The podium has places 1 to 3 only, so the ranks just outside give null instead of an item.
    for (int rank : {0, 4}) {
        ArenaPlayerViewData off = player;
        off.rank = rank;
        EXPECT_EQ(createArenaPodiumItem(off, nullptr, nullptr), nullptr) << rank;
    }
    cocos2d::Node* bare = createArenaPodiumItem(player, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getName(), "arena-podium-2");
    EXPECT_EQ(bare->getChildrenCount(), 3u) << "without a loader: the avatar, the level and the name";
    EXPECT_EQ(labelOf(bare, "arena-player-level"), "1");

    ArenaDialog* dialog = preview();
    ASSERT_NE(dialog, nullptr);
    // This row comes with a dialog that was given nothing but a gender. The tap test below looks
    // for the same name, so changing that content breaks both.
    cocos2d::Node* row = find(dialog->opponentList(), "arena-opponent-98");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(find(row, "arena-challenge"), nullptr);
    EXPECT_TRUE(dynamic_cast<cocos2d::ui::Button*>(find(row, "arena-avatar-click"))->isTouchEnabled());
    // The same kind of row with null for each of the last three arguments: the challenge button is
    // left out altogether, while the avatar button stays but takes no touches.
    cocos2d::Node* plain = createArenaOpponentItem(player, nullptr, nullptr, nullptr);
    EXPECT_EQ(find(plain, "arena-challenge"), nullptr);
    EXPECT_FALSE(dynamic_cast<cocos2d::ui::Button*>(find(plain, "arena-avatar-click"))->isTouchEnabled());
    EXPECT_EQ(labelOf(plain, "arena-power-value"), "0");
    EXPECT_NE(find(plain, "arena-rank-number"), nullptr);
}

TEST_F(ArenaPieces, ATapOnARowsChallengeButtonOpensTheChallenge)
{
    ArenaDialog* dialog = preview();
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* button = find(find(dialog->opponentList(), "arena-opponent-98"), "arena-challenge");
    ASSERT_NE(button, nullptr);
    // The point is given in the button's own space and converted, so the tap still hits when the
    // row moves in the list. Going through a real tap also proves that the list lets the touch
    // reach the button.
    harness.tap(button->convertToWorldSpace(cocos2d::Vec2(39.5f, 41.f)));
    harness.advance(0.3f);
    EXPECT_NE(dialog->getChildByName(ArenaChallengeDialog::kNodeName), nullptr);
}

// A name longer than the old 256-byte line buffer keeps its level instead of being cut mid-letter.
TEST_F(ArenaPieces, LeaderboardNamesLongerThanAnyBufferStayWhole)
{
    enter();
    std::string longName;
    // "Rồng" takes six bytes in UTF-8, three of them for the ồ, so sixty copies make 360 bytes.
    for (int i = 0; i < 60; ++i)
        longName += "Rồng";
    std::vector<ArenaPlayerViewData> players;
    players.emplace_back(1, longName, 40, 1000, "");
    players.back().characterId = -1;
    ArenaPlayerViewData own(501, longName, 12, 1200, "");
    // The ranking rows and the player's own row are filled from different arguments, so the long
    // name is checked in both.
    auto* board = ArenaLeaderboardDialog::create(own, players);
    ASSERT_NE(board, nullptr);
    board->show(scene, 110);
    harness.advance(0.3f);
    EXPECT_EQ(labelOf(find(board, "arena-leaderboard-rank-1"), "arena-leaderboard-name"), longName + "(Lv.40)");
    EXPECT_EQ(labelOf(find(board, "arena-leaderboard-own"), "arena-leaderboard-name"), longName + "(Lv.12)");
}

TEST_F(ArenaPieces, TheLeaderboardShowsTenRanksAndTheOwnRow)
{
    enter();
    std::vector<ArenaPlayerViewData> players;
    // The constructor takes no character id, so it is set afterwards. Level and power are the same
    // for all, as only rank, name and id matter here.
    auto add = [&](int rank, const std::string& name, int64_t id) {
        players.emplace_back(rank, name, 40, 1000, "");
        players.back().characterId = id;
    };
    // Out of order, with rank 2 twice and one rank past the tenth, so that sorting, duplicates and
    // the cut-off are covered by one list.
    add(2, "Hai", -2);
    add(2, "Hai sau", -9);
    add(1, "Một", -1);
    add(11, "Mười một", -11);
    add(3, "Ba", -21);
    ArenaPlayerViewData own(501, "Mây", 12, 1200, "");
    auto* board = ArenaLeaderboardDialog::create(own, players);
    ASSERT_NE(board, nullptr);
    board->show(scene, 110);
    harness.advance(0.3f);
    // There are ten rows whatever came in, with index = rank - 1. Of the five entries, three are
    // kept, at indexes 0 to 2; ranks 4 to 10 are filled with placeholders of character id 0.
    ASSERT_EQ(board->rows().size(), 10u);
    EXPECT_EQ(board->rows()[1].name, "Hai") << "the first of a rank";
    EXPECT_EQ(board->rows()[3].name, localization::localVi[localization::vi::kArenaNoOpponents]);
    EXPECT_EQ(board->rows()[3].characterId, 0);
    // The own rank of 501 is the first rank of its title band.
    EXPECT_EQ(labelOf(find(board, "arena-leaderboard-own"), "arena-leaderboard-title"), "T.linh Sứ Giả");
    // A placeholder is drawn like a player, so its level 1 is added to the text too.
    EXPECT_EQ(labelOf(find(board, "arena-leaderboard-rank-4"), "arena-leaderboard-name"),
              std::string(localization::localVi[localization::vi::kArenaNoOpponents]) + "(Lv.1)");
    // Rank 1 carries a medal, while rank 4 carries its number instead.
    EXPECT_NE(find(find(board, "arena-leaderboard-rank-1"), "arena-leaderboard-medal"), nullptr);
    EXPECT_EQ(find(find(board, "arena-leaderboard-rank-4"), "arena-leaderboard-medal"), nullptr);
    EXPECT_NE(find(find(board, "arena-leaderboard-rank-4"), "arena-rank-number"), nullptr);
    EXPECT_EQ(find(board, "arena-leaderboard-rank-11"), nullptr);

    // A placeholder's id 0 and the id -21 are both refused before anything is sent, so
    // inspecting() is still false right after the calls.
    board->showCharacter(board->rows()[3]);
    board->showCharacter(board->rows()[2]); // id -21
    EXPECT_FALSE(board->inspecting());
    // Set before the call, since the reply must already be decided when the request goes out.
    fail("arena.inspect", 404, "CHARACTER_NOT_FOUND");
    board->showCharacter(board->rows()[0]);
    EXPECT_TRUE(board->inspecting());
    // This row's id -2 is not one of the refused ones; the call is ignored only because the first
    // inspection is still out.
    board->showCharacter(board->rows()[1]);
    ASSERT_TRUE(pump([&] { return !board->inspecting(); }));
    EXPECT_EQ(transport->count("arena.inspect"), 1u) << "one inspection at a time";
    // The failed reply ends the inspection as well, or the next tap on a row would do nothing.
    EXPECT_EQ(toastText(), network::ApiError::withCode("CHARACTER_NOT_FOUND").displayMessage());

    ArenaPlayerViewData first(1, "Mây", 12, 1200, "");
    auto* top = ArenaLeaderboardDialog::create(first, {});
    ASSERT_NE(top, nullptr);
    cocos2d::Node* ownRow = nullptr;
    top->show(scene, 110);
    // Searched from the new board, because the first one is still in the scene and has a row of
    // the same name.
    ownRow = find(top, "arena-leaderboard-own");
    EXPECT_NE(find(ownRow, "arena-rank-number"), nullptr) << "the own row shows a number even at rank 1";
    EXPECT_EQ(find(ownRow, "arena-leaderboard-medal"), nullptr);
}

// The owner pushes in reports, a loading state or an error, and gets replay requests back through
// the callback. acceptsData() tells it whether the dialog still wants anything.
TEST_F(ArenaPieces, TheReportsListAndItsOwnerProtocol)
{
    auto* dialog = ArenaReportsDialog::create({});
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 110);
    harness.advance(0.3f);
    EXPECT_EQ(labelOf(dialog, "arena-reports-empty"), localization::localVi[localization::vi::kArenaNoReports]);
    // Fetched once and used to the end, so setReports() and setLoading() must refill this same
    // list and not replace it.
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(find(dialog, "arena-reports-list"));
    ASSERT_NE(list, nullptr);

    std::vector<ArenaReportViewData> reports;
    for (int i = 0; i < 6; ++i) {
        // Even numbers are wins and odd ones losses; only report 1 has no replay.
        reports.emplace_back(i % 2 == 0, "Đối thủ " + std::to_string(i), "");
        reports.back().battleId = "b" + std::to_string(i);
        reports.back().replayAvailable = i != 1;
    }
    // Report 2 is also marked as won, so this shows that a draw takes precedence over the win
    // flag.
    reports[2].draw = true;
    dialog->setReports(reports);
    EXPECT_EQ(find(dialog, "arena-reports-empty"), nullptr);
    // Six rows of 90 make 540. Y grows upwards, so the first report sits at 540 - 90 = 450, at the
    // top.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 540.f);
    EXPECT_FLOAT_EQ(find(list, "arena-report-0")->getPositionY(), 450.f);
    cocos2d::Node* draw = find(list, "arena-report-2");
    EXPECT_NE(find(draw, "arena-report-draw"), nullptr);
    EXPECT_EQ(find(draw, "arena-report-win"), nullptr);
    EXPECT_NE(find(find(list, "arena-report-1"), "arena-report-loss"), nullptr);

    std::vector<std::string> replays;
    dialog->setReplayCallback([&](const std::string& id) { replays.push_back(id); });
    auto* disabled = dynamic_cast<cocos2d::ui::Button*>(find(find(list, "arena-report-1"), "arena-report-replay"));
    ASSERT_NE(disabled, nullptr);
    // Without a replay the button is still there, but disabled.
    EXPECT_FALSE(disabled->isEnabled());
    auto* replay = dynamic_cast<cocos2d::ui::Button*>(find(find(list, "arena-report-0"), "arena-report-replay"));
    // Computed once for all three taps, which works as long as no tap moves the rows.
    const cocos2d::Vec2 at = replay->convertToWorldSpace(cocos2d::Vec2(30, 30));
    harness.tap(at);
    harness.advance(0.1f);
    harness.tap(at);
    EXPECT_EQ(replays, std::vector<std::string>{"b0"}) << "a second tap within 0.3 s is ignored";
    // The third tap comes 0.4 s after the first and 0.3 s after the ignored one, so it counts
    // again.
    harness.advance(0.3f);
    harness.tap(at);
    EXPECT_EQ(replays.size(), 2u);

    dialog->setReports(std::vector<ArenaReportViewData>(reports.begin(), reports.begin() + 3));
    // Three rows need only 270, but the content never gets lower than 460. The rows still hang
    // from the top: 460 - 90 = 370.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 460.f);
    EXPECT_FLOAT_EQ(find(list, "arena-report-0")->getPositionY(), 370.f);
    // Loading takes the old rows away, and the next setReports() takes the loading node away, so
    // the two are never shown together.
    dialog->setLoading();
    EXPECT_EQ(find(list, "arena-report-0"), nullptr);
    EXPECT_NE(dialog->getChildByName("arena-reports-loading"), nullptr);
    dialog->setReports(reports);
    EXPECT_EQ(dialog->getChildByName("arena-reports-loading"), nullptr);
    EXPECT_TRUE(dialog->acceptsData());
    dialog->dismiss(nullptr);
    // False as soon as the closing begins, not when it ends, so a reply that arrives during the
    // animation is dropped.
    EXPECT_FALSE(dialog->acceptsData());
    dialog->setLoadError("x");
    EXPECT_EQ(find(dialog, "arena-reports-error"), nullptr) << "nothing after the close";
}

TEST_F(ArenaPieces, TheRulesDialogListsTheTitles)
{
    auto* rules = ArenaRulesDialog::create();
    ASSERT_NE(rules, nullptr);
    rules->show(scene, 100);
    harness.advance(0.3f);
    EXPECT_EQ(labelOf(rules, "arena-rules-rank-name-0"), "Giáo Hoàng T.linh");
    EXPECT_EQ(labelOf(rules, "arena-rules-rank-range-9"), "Xếp hạng: Sau Top 5000");
    // Names count from 0, so ten titles end at 9.
    EXPECT_EQ(find(rules, "arena-rules-rank-name-10"), nullptr);
    auto* body = find(rules, "arena-rules-body");
    auto* row = find(rules, "arena-rules-rank-name-0");
    ASSERT_TRUE(body && row);
    // The body is placed by its top edge, so y minus height is its lower edge. The table starts 28
    // below that and moves down when the text grows.
    EXPECT_FLOAT_EQ(body->getPositionY() - body->getContentSize().height - 28.f, row->getPositionY());
}

TEST_F(ArenaPieces, TheBackKeyClosesTheTopmostLayerOnly)
{
    // One row is one fresh arena with at most one thing open over it. The arena itself may close
    // only when there is neither a layer nor a loading battle.
    struct Row {
        const char* layer; // null: none open
        bool battleLoading;
        bool arenaCloses;
    };
    const Row table[] = {{"arena-rules-dialog", false, false},
                         {"arena-leaderboard-dialog", false, false},
                         {"arena-reports-dialog", false, false},
                         {"arena-challenge-dialog", false, false},
                         {"arena-honor-shop", false, false},
                         {nullptr, false, true},
                         {nullptr, true, false}};
    const network::CharacterProfile profile = enter();
    for (const Row& row : table) {
        SCOPED_TRACE(row.layer ? row.layer : "none");
        ArenaDialog* dialog = open(profile);
        ASSERT_NE(dialog, nullptr);
        memory::SafeRef<ArenaDialog> keep(dialog); // read after it has closed
        ArenaPlayerViewData bot = dialog->view().opponents.at(0);
        // A std::string must not be built from a null pointer, so "none open" becomes an empty
        // name.
        const std::string layer = row.layer ? row.layer : "";
        if (layer == "arena-rules-dialog")
            dialog->showRules();
        else if (layer == "arena-leaderboard-dialog")
            dialog->showLeaderboard();
        else if (layer == "arena-reports-dialog")
            dialog->showReports();
        else if (layer == "arena-challenge-dialog")
            dialog->showChallenge(bot);
        else if (layer == "arena-honor-shop")
            dialog->showHonorShop();
        if (row.battleLoading) {
            // Held so that the battle is still loading when the key comes; a quick reply would end
            // the case being tested.
            hold("arena.battle.start");
            dialog->startBattle(bot);
            ASSERT_TRUE(dialog->battleLoading());
        }
        if (!row.battleLoading) {
            EXPECT_TRUE(idle());
        }
        harness.advance(0.3f);
        if (row.layer) {
            ASSERT_NE(dialog->getChildByName(layer), nullptr);
        }
        // The shop is a plain node with its own closing flag; the others are base dialogs.
        const auto layerCloses = [&] {
            // Looked up by name on each call. The result is cast without a null check, so this may
            // run only for rows with a layer, after the assert above has found it.
            cocos2d::Node* open = dialog->getChildByName(layer);
            if (auto* honorShop = dynamic_cast<shop::ShopDialog*>(open))
                return honorShop->closing();
            return static_cast<ui::BaseDialog*>(open)->isDismissing();
        };
        // In cocos2d-x the Back key shares its code with Escape. The press alone must do nothing;
        // the release closes one layer.
        harness.keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        if (row.layer) {
            EXPECT_FALSE(layerCloses()) << "nothing closes on the press";
        }
        harness.keyReleased(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        if (row.layer) {
            EXPECT_TRUE(layerCloses());
        }
        // Checked after the release for each row: with a layer open, the same key must not reach
        // the arena as well.
        EXPECT_EQ(dialog->closing(), row.arenaCloses);
        if (row.battleLoading) {
            EXPECT_TRUE(pump([&] { return server().admin().releaseHeld("arena.battle.start") > 0; }));
            EXPECT_TRUE(idle());
        }
        harness.advance(0.5f);
        server().admin().clearFaults();
        // An arena that closed may have left the scene already; one still open is removed by hand,
        // so that the next row starts alone.
        if (dialog->getParent())
            dialog->removeFromParent();
        harness.advance(0.3f);
    }
}

TEST_F(ArenaPieces, TheLobbyGetsTheDialogUnderTheArenaKeyAndHearsItClose)
{
    // The registry is shared by the whole process, so an earlier registration could hide a
    // registerArena() that does nothing. The same call at the end keeps this one from later tests.
    lobby::FeatureDialogRegistry::instance().unregister(lobby::feature::kArena);
    features::registerArena();
    ASSERT_TRUE(lobby::FeatureDialogRegistry::instance().hasDialog(lobby::feature::kArena));
    network::CharacterProfile profile;
    // Only the gender is set; finding it in the view below proves that the context reaches the
    // dialog.
    profile.gender = "female";
    lobby::FeatureDialogContext context{profile};
    lobby::FeatureDialog* hosted = lobby::FeatureDialogRegistry::instance().createDialog(lobby::feature::kArena, context);
    ASSERT_NE(hosted, nullptr);
    cocos2d::Node* node = hosted->dialogNode();
    EXPECT_EQ(node->getName(), "arena-dialog");
    ASSERT_NE(dynamic_cast<ArenaDialog*>(node), nullptr);
    EXPECT_EQ(dynamic_cast<ArenaDialog*>(node)->view().gender, "female");
    // Here the host adds the node itself and then calls present(), in that order, where the other
    // tests use show().
    scene->addChild(node, 118);
    int closed = 0;
    lobby::FeatureDialogOpening opening;
    opening.onClosed = [&](const network::CharacterProfile* handedBack) {
        // The arena hands no changed profile back to the lobby when it closes.
        EXPECT_EQ(handedBack, nullptr);
        ++closed;
    };
    hosted->present(opening);
    harness.advance(0.3f);
    EXPECT_EQ(node->getParent(), scene);
    // Closed by its own button: the lobby still hears of it, once.
    auto* close = dynamic_cast<cocos2d::MenuItemSprite*>(find(node, "arena-close"));
    ASSERT_NE(close, nullptr);
    // Runs the item's callback directly, without a touch. The 0.5 s after it gives the closing
    // time to finish before the count is read.
    close->activate();
    harness.advance(0.5f);
    EXPECT_EQ(closed, 1);
    lobby::FeatureDialogRegistry::instance().unregister(lobby::feature::kArena);
}

} // namespace
} // namespace qarn::arena
