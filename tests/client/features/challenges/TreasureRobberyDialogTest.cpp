// The robbery's records, its list and labels, the checks in front of a rob, the reply mailbox and
// the sample data played locally.
#include <set>
#include <thread>

#include "2d/CCMenuItem.h"
#include "RobberyFixture.h"
#include "battle/BattleResultDialog.h"
#include "features/challenges/TreasureRobberyOpponentTemplate.h"
#include "localization/LocalizedText.h"

namespace challengetest {
namespace {

using qarn::ui::TreasureRobberyChance;

// Drives liveRobberyData with a hand-built network list and reads back every field set here. Each
// opponent has its own id, name and level, so a swapped, skipped or repeated entry shows up as a
// mismatch at its index and not just as a wrong count.
TEST(TreasureRobberyRecords, LiveDataMapsChancesAndCopiesOpponentsInOrder)
{
    qarn::network::TreasureOpponentList list;
    list.fragmentId = 370802;
    list.artifactId = 3708;
    list.willCurrent = 7;
    list.willMax = 60;
    list.willCost = 3;
    // The match is exact and case-sensitive: "veryHigh" maps to VeryHigh, but "VeryHigh" with a
    // capital V falls back to Normal, just as the empty text does. Text that isn't recognised must
    // still give a usable chance.
    const std::pair<const char*, TreasureRobberyChance> chances[] = {
        {"veryHigh", TreasureRobberyChance::VeryHigh},
        {"high", TreasureRobberyChance::High},
        {"", TreasureRobberyChance::Normal},
        {"VeryHigh", TreasureRobberyChance::Normal},
    };
    for (size_t i = 0; i < std::size(chances); ++i) {
        qarn::network::TreasureOpponent o;
        // The ids start above 4294967295, the largest unsigned 32-bit value, so passing one
        // through a 32-bit integer anywhere on the way would change it and fail the comparison
        // below.
        o.opponentId = 9000000001 + static_cast<int64_t>(i);
        o.name = "o" + std::to_string(i);
        o.chance = chances[i].first;
        o.level = 4 + static_cast<int32_t>(i);
        qarn::network::TreasureOpponentPet pet;
        pet.templateId = 11401;
        pet.iconPath = "/assets/icons/11401.bin";
        pet.rankId = 5;
        pet.level = 9;
        pet.ascensionLevel = 2;
        pet.starLevel = 3;
        pet.titleLevel = 1;
        pet.classId = 4;
        // Two pets go in and the second is checked below, so a conversion that copies just the
        // first pet, or leaves later ones at their defaults, is caught.
        o.pets = {pet, pet};
        list.opponents.push_back(o);
    }
    const TreasureRobberyData data = qarn::ui::liveRobberyData(list);
    EXPECT_FALSE(data.preview);
    EXPECT_EQ(data.fragmentId, 370802);
    EXPECT_EQ(data.artifactId, 3708);
    EXPECT_EQ(data.willCurrent, 7);
    EXPECT_EQ(data.willMax, 60);
    EXPECT_EQ(data.willCost, 3);
    // An ASSERT, because the loop below indexes data.opponents by the size of the table and would
    // read past the end of a shorter result.
    ASSERT_EQ(data.opponents.size(), std::size(chances));
    for (size_t i = 0; i < std::size(chances); ++i) {
        const auto& o = data.opponents[i];
        EXPECT_EQ(o.chance, chances[i].second) << chances[i].first;
        EXPECT_EQ(o.opponentId, 9000000001 + static_cast<int64_t>(i));
        EXPECT_EQ(o.name, "o" + std::to_string(i));
        EXPECT_EQ(o.level, 4 + static_cast<int32_t>(i));
        ASSERT_EQ(o.pets.size(), 2u);
        const auto& pet = o.pets[1];
        EXPECT_EQ(pet.templateId, 11401);
        EXPECT_EQ(pet.iconPath, "/assets/icons/11401.bin");
        EXPECT_EQ(pet.rankId, 5);
        EXPECT_EQ(pet.level, 9);
        EXPECT_EQ(pet.ascensionLevel, 2);
        EXPECT_EQ(pet.starLevel, 3);
        EXPECT_EQ(pet.titleLevel, 1);
        EXPECT_EQ(pet.classId, 4);
    }
    // A list with nothing filled in still counts as live data. The preview flag must stay false,
    // since it decides whether the dialog plays actions locally or sends them through its hooks.
    const TreasureRobberyData empty = qarn::ui::liveRobberyData({});
    EXPECT_FALSE(empty.preview);
    EXPECT_EQ(empty.fragmentId, 0);
    EXPECT_TRUE(empty.opponents.empty());
}

TEST(TreasureRobberyRecords, SampleDataAndTheSampleTenRobSummary)
{
    const TreasureRobberyData sample = TreasureRobberyDialog::previewData(370802, 3708);
    EXPECT_TRUE(sample.preview);
    EXPECT_EQ(sample.fragmentId, 370802);
    EXPECT_EQ(sample.artifactId, 3708);
    // -1 means that the will is not known. The label tests show such a value as "--", and the rob
    // checks let it pass instead of reading it as too little will.
    EXPECT_EQ(sample.willCurrent, -1);
    EXPECT_EQ(sample.willMax, -1);
    EXPECT_EQ(sample.willCost, 2);
    ASSERT_EQ(sample.opponents.size(), 5u);
    const TreasureRobberyChance chances[] = {TreasureRobberyChance::VeryHigh, TreasureRobberyChance::High,
                                             TreasureRobberyChance::Normal};
    const int32_t templates[] = {11303, 11401, 42218};
    std::set<std::string> names;
    // Both tables are walked cyclically. The chances of the five opponents run VeryHigh, High,
    // Normal, VeryHigh, High, and the pets start one template later per opponent: opponent 1 has
    // 11401, 42218, 11303.
    for (int i = 0; i < 5; ++i) {
        const auto& o = sample.opponents[static_cast<size_t>(i)];
        names.insert(o.name);
        EXPECT_GT(o.opponentId, 0);
        EXPECT_EQ(o.level, 10);
        EXPECT_EQ(o.chance, chances[i % 3]) << i;
        ASSERT_EQ(o.pets.size(), 3u);
        for (int j = 0; j < 3; ++j) {
            const auto& pet = o.pets[static_cast<size_t>(j)];
            EXPECT_EQ(pet.templateId, templates[(i + j) % 3]) << i << "," << j;
            EXPECT_EQ(pet.rankId, j == 1 ? 4 : 5);
            EXPECT_EQ(pet.level, 10);
            EXPECT_EQ(pet.ascensionLevel, 1);
            EXPECT_EQ(pet.starLevel, j + 1);
            EXPECT_EQ(pet.titleLevel, 0);
            // The class ids stay within 1 to 4 by wrapping: opponent 1 with pet 2 gives 3 % 4 + 1
            // = 4, and opponent 4 with pet 2 gives 6 % 4 + 1 = 3.
            EXPECT_EQ(pet.classId, (i + j) % 4 + 1);
            EXPECT_TRUE(pet.iconPath.empty());
        }
    }
    EXPECT_EQ(names.size(), 5u) << "five different nicknames";

    // The negative cost checks the clamp. With 2 each attempt changes the will by -2; with -5 the
    // change must be 0, where a plain negation would hand the player 5 will per attempt.
    for (const int32_t cost : {2, -5}) {
        const qarn::ui::TreasureRobberyResultData ten = qarn::ui::previewTenRobResult(55, cost);
        EXPECT_EQ(ten.fragmentId, 55);
        ASSERT_EQ(ten.attempts.size(), 10u);
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(ten.attempts[i].experience, 2);
            EXPECT_EQ(ten.attempts[i].coins, 200);
            EXPECT_EQ(ten.attempts[i].willChange, -std::max(0, cost));
            // The fragment drops on the second and seventh attempts, so the sample summary has
            // rows both with and without one.
            EXPECT_EQ(ten.attempts[i].fragmentObtained, i == 1 || i == 6) << i;
        }
        ASSERT_EQ(ten.rewards.size(), 5u);
        for (const auto& reward : ten.rewards) {
            EXPECT_EQ(reward.rewardType, "Diamond");
            EXPECT_EQ(reward.quantity, 5);
        }
    }
}

// Ids have the form "42-number-number", with the value passed in at the front. Four threads ask
// for them at once, so a counter or seed shared without protection could show up as a duplicate.
TEST(TreasureRobberyRecords, RequestIdsAreFreshAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    // The outer vector has its full size before any thread starts and each thread appends to its
    // own inner vector. No lock is needed, and the only state the threads can share is inside
    // robberyRequestId.
    std::vector<std::vector<std::string>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                made[static_cast<size_t>(t)].push_back(qarn::ui::robberyRequestId(42));
        });
    // All threads must have ended before the lists are read; destroying a std::thread that is
    // still joinable would also end the program.
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> ids;
    for (const auto& list : made) {
        for (const std::string& id : list) {
            ids.insert(id);
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // searches below begin at 3, the length of "42-".
            ASSERT_EQ(id.rfind("42-", 0), 0u) << id;
            const size_t second = id.find('-', 3);
            // Must stop the test here: without a second dash, second + 1 would wrap to 0 and the
            // last check would parse the leading 42 and pass.
            ASSERT_NE(second, std::string::npos) << id;
            EXPECT_GT(std::stoull(id.substr(3, second - 3)), 0u) << id;
            EXPECT_GT(std::stoull(id.substr(second + 1)), 0u) << id;
        }
    }
    // The set drops duplicates, so it holds 4 * 200 = 800 entries only if no id was handed out
    // twice.
    EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads * kEach));
}

TEST_F(RobberyTest, TheListShowsFiveRowsAtMostOrTheEmptyRowAndTheLabelsTheirValues)
{
    struct Case {
        int opponents;
        int32_t will;
        int32_t cost;
        size_t rows;
        const char* willText;
        const char* costText;
    };
    // Seven opponents are cut to five rows, while none still gives one row, which carries the
    // empty text. Unknown will is shown as "--" and a negative cost as 0, so neither raw number
    // reaches the player.
    const Case cases[] = {
        {7, 30, 2, 5, "Ý chí: 30/60", "Đoạt bảo cần: 2"},
        {0, -1, -5, 1, "Ý chí: --/60", "Đoạt bảo cần: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponents);
        TreasureRobberyDialog* dialog = open(liveData(c.opponents, c.will, c.cost), {});
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->opponentsView()->getItems().size(), c.rows);
        EXPECT_EQ(labelText(dialog->willText()), c.willText);
        EXPECT_EQ(labelText(dialog->costText()), c.costText);
        if (c.opponents == 0) {
            EXPECT_EQ(labelText(findNamed(dialog, "robbery-empty-text")), "Chưa có đối thủ phù hợp");
        } else {
            // Comparing the names in full shows that the cut keeps the first five in their given
            // order and drops the sixth and seventh.
            EXPECT_EQ(rowNames(dialog), (std::vector<std::string>{"Đối thủ 1", "Đối thủ 2", "Đối thủ 3", "Đối thủ 4",
                                                                  "Đối thủ 5"}));
        }
        dialog->removeFromParent();
    }
}

TEST_F(RobberyTest, AnOpponentRowShowsItsLevelBadgeAndFivePlacesForPets)
{
    struct Case {
        int32_t level;
        TreasureRobberyChance chance;
        int pets;
        const char* levelText;
        bool badge;
        int cards;
    };
    // The first case covers the low end: level 0 is shown as Lv.1, a chance of None has no badge,
    // and two pets leave three empty places. The second covers the high end: seven pets fill five
    // cards and the rest are left out.
    const Case cases[] = {
        {0, TreasureRobberyChance::None, 2, "Lv.1", false, 2},
        {37, TreasureRobberyChance::VeryHigh, 7, "Lv.37", true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelText);
        qarn::ui::TreasureRobberyOpponentData o = opponent(9, "Lan", c.pets);
        o.level = c.level;
        o.chance = c.chance;
        std::vector<int32_t> robbed;
        // The row is built on its own, without a dialog. It gets its sprites through the first
        // callback and reports a pressed button through the second, which receives the number of
        // robs.
        cocos2d::ui::Widget* row = keep(qarn::ui::createTreasureRobberyOpponentTemplate(
            o, [this](const std::string& path) { return sprite(path); }, [&](int32_t n) { robbed.push_back(n); }));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getContentSize(), cocos2d::Size(580, 140));
        EXPECT_EQ(labelText(findNamed(row, "opponent-level")), c.levelText);
        EXPECT_EQ(labelText(findNamed(row, "opponent-name")), "Lan");
        EXPECT_EQ(findNamed(row, "opponent-chance") != nullptr, c.badge);
        EXPECT_EQ(countNamed(row, "robbery-pet-card"), c.cards);
        EXPECT_EQ(countNamed(row, "robbery-empty-pet-card"), 5 - c.cards);
        // activate runs the item's callback without a touch. Pressing ten before one makes the
        // recorded order {10, 1}, so swapped buttons would be noticed.
        dynamic_cast<cocos2d::MenuItem*>(findNamed(row, "opponent-rob-ten"))->activate();
        dynamic_cast<cocos2d::MenuItem*>(findNamed(row, "opponent-rob-one"))->activate();
        EXPECT_EQ(robbed, (std::vector<int32_t>{10, 1}));
    }
}

// Each case changes one condition and follows it through to the hook, the waiting node and the
// toast. A rob that is turned down must leave no request outstanding, or the dialog would stay
// blocked.
TEST_F(RobberyTest, TheChecksInFrontOfARob)
{
    struct Case {
        const char* name;
        int32_t will;
        int32_t cost;
        int32_t count;
        int32_t vip;
        int64_t opponent;
        bool sent;
        const char* toast;
    };
    // The will needed is the cost times the count: ten robs at 2 need 20, so 3 is too little
    // although it would pay for one. Exactly enough passes, as 2 for one rob at 2 shows. Ten robs
    // also need VIP 7, tested with 60 will so that will can't be the cause. An unlisted opponent,
    // id 0 or a count of 5 is dropped without a toast.
    const Case cases[] = {
        {"will not read yet", -1, 2, 1, 0, 101, true, ""},
        {"3 will for ten robs at 2", 3, 2, 10, 7, 101, false, "Không đủ Ý chí để đoạt bảo."},
        {"2 will for one rob at 2", 2, 2, 1, 0, 101, true, ""},
        {"1 will for one rob at 2", 1, 2, 1, 0, 101, false, "Không đủ Ý chí để đoạt bảo."},
        {"a negative cost needs no will", 0, -5, 10, 7, 101, true, ""},
        {"VIP 6 for ten robs", 60, 2, 10, 6, 101, false, "Cần VIP7 để sử dụng tính năng này."},
        {"VIP 7 for ten robs", 60, 2, 10, 7, 101, true, ""},
        {"an opponent not listed", 60, 2, 1, 0, 999, false, ""},
        {"no opponent", 60, 2, 1, 0, 0, false, ""},
        {"a count of 5", 60, 2, 5, 7, 101, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterProfile profile;
        profile.id = 5;
        profile.vipLevel = c.vip;
        // The VIP level is taken from the committed profile and not from the robbery data, so it
        // has to be in place before handleRob runs.
        api().commitCharacterProfile(profile);
        // Clears the counters and the stored reply of the previous case; without it hooks.robs
        // would keep growing and the expected 1 or 0 would be wrong.
        hooks = {};
        TreasureRobberyDialog* dialog = open(liveData(5, c.will, c.cost), hooked());
        ASSERT_NE(dialog, nullptr);
        dialog->handleRob(c.opponent, c.count);
        EXPECT_EQ(hooks.robs, c.sent ? 1 : 0);
        EXPECT_EQ(dialog->requestOutstanding(), c.sent);
        if (c.sent) {
            EXPECT_EQ(hooks.opponent, c.opponent);
            EXPECT_EQ(hooks.count, c.count);
            EXPECT_NE(dialog->getChildByName(TreasureRobberyDialog::kWaitingName), nullptr);
            // The same rob again while the first has no answer: it must not reach the hook. The
            // toast check below comes after it, so this second call has to stay silent as well.
            dialog->handleRob(c.opponent, c.count);
            EXPECT_EQ(hooks.robs, 1) << "one request at a time";
        }
        EXPECT_EQ(toastText(), c.toast);
        dialog->removeFromParent();
        // The notification hangs on the scene and not on the dialog, so it outlives the dialog and
        // the next case would read its text.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    }
    // Ties the table index to the text that the profile sync test expects as a toast, so a shifted
    // localization table fails here with a clear cause.
    EXPECT_EQ(std::string(qarn::localization::localVi[1011]),
              "Thao tác trước đã hoàn tất. Đang đồng bộ dữ liệu, vui lòng chờ rồi thử lại.");
}

// Live data without hooks is not played locally as sample data is. Both actions answer with their
// own toast, and neither may leave a request outstanding that no reply could ever end.
TEST_F(RobberyTest, WithoutHooksLiveDataSendsNothingAndSaysSo)
{
    TreasureRobberyDialog* dialog = open(liveData(), {});
    ASSERT_NE(dialog, nullptr);
    dialog->handleRob(101, 1);
    EXPECT_EQ(toastText(), "Giao diện xem trước: chưa kết nối chức năng Đoạt bảo với server.");
    // Removed so that the next check can't be met or confused by the first toast.
    scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    dialog->handleRefresh();
    EXPECT_EQ(toastText(), "Chưa kết nối chức năng Làm mới với server.");
    EXPECT_FALSE(dialog->requestOutstanding());
}

// The reply of a list reload, however it comes.
TEST_F(RobberyTest, TheMailboxTakesOneReplyOnTheGameThreadAfterTheWaitingAnimation)
{
    TreasureRobberyDialog* dialog = open(liveData(2), hooked());
    ASSERT_NE(dialog, nullptr);
    // Three opponents and a will of 44 differ from the two opponents on screen, so the checks can
    // tell the old list from the new one.
    TreasureRobberyData fresh = liveData(3, 44);
    fresh.opponents[0].name = "Mới";

    // During the opening animation: shown only once the animation has ended.
    dialog->handleRefresh();
    ASSERT_EQ(hooks.loads, 1);
    ASSERT_TRUE(hooks.reply);
    ASSERT_NE(findNamed(dialog, "treasure-robbery-loading-animation"), nullptr) << "the waiting animation plays";
    // The reply arrives at once, inside the same frame as the request. It has to wait in the
    // mailbox, so after one step the request is still outstanding and the two old rows are still
    // there.
    hooks.reply(true, fresh, "");
    harness.step(1.f / 60);
    EXPECT_TRUE(dialog->requestOutstanding()) << "not before the animation's end";
    EXPECT_EQ(rowNames(dialog).size(), 2u);
    ASSERT_TRUE(delivered(dialog));
    EXPECT_EQ(rowNames(dialog).front(), "Mới");
    EXPECT_EQ(dialog->currentData().willCurrent, 44);
    EXPECT_EQ(dialog->getChildByName(TreasureRobberyDialog::kWaitingName), nullptr);

    // From another thread, and twice: the first answer counts.
    dialog->handleRefresh();
    // Kept as a copy because each later handleRefresh puts a new reply into the hooks, and the old
    // one is called again below after its answer has been taken.
    TreasureRobberyDialog::Reply reply = hooks.reply;
    // The captures are copies, so the renames stay inside the thread. The outer fresh keeps the
    // name "Mới", which would appear in the list if the late reply further down were accepted.
    std::thread other([reply, fresh]() mutable {
        fresh.opponents[0].name = "Từ luồng khác";
        reply(true, fresh, "");
        fresh.opponents[0].name = "Lần hai";
        reply(true, fresh, "");
    });
    // Joined before any frame is stepped, so both replies have been made when the dialog looks.
    // That the first one wins is then a rule of the mailbox and not luck of timing.
    other.join();
    ASSERT_TRUE(delivered(dialog));
    EXPECT_EQ(rowNames(dialog).front(), "Từ luồng khác");
    reply(true, fresh, ""); // after it was taken: nothing
    harness.step();
    EXPECT_EQ(rowNames(dialog).front(), "Từ luồng khác");

    // For another fragment, or with sample data: refused, the list kept.
    struct Refusal {
        const char* name;
        int32_t fragment;
        bool preview;
        bool success;
        const char* message;
        const char* toast;
    };
    // The first two replies report success and are refused for their content, with the general
    // message. The third is a failure and its own message is shown, so the text of the server
    // takes precedence.
    const Refusal refusals[] = {
        {"another fragment", 1, false, true, "", "Không thể cập nhật dữ liệu Đoạt bảo. Hãy thử lại."},
        {"sample data", kRobbedFragment, true, true, "", "Không thể cập nhật dữ liệu Đoạt bảo. Hãy thử lại."},
        {"a failure", 0, false, false, "Máy chủ bận.", "Máy chủ bận."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        // A refused reply must also end its request: if it did not, the next round's refresh would
        // be turned away and its reply never delivered.
        dialog->handleRefresh();
        // One opponent only, so a list applied by mistake would show one row in place of the three
        // that have to stay.
        TreasureRobberyData other = liveData(1);
        other.fragmentId = r.fragment;
        other.preview = r.preview;
        hooks.reply(r.success, other, r.message);
        ASSERT_TRUE(delivered(dialog));
        EXPECT_EQ(toastText(), r.toast);
        EXPECT_EQ(rowNames(dialog).front(), "Từ luồng khác");
        EXPECT_EQ(rowNames(dialog).size(), 3u);
    }

    // After dismiss the mailbox is gone: a late reply is dropped.
    int closed = 0;
    dialog->removeFromParent();
    TreasureRobberyDialog* second = open(liveData(2), hooked(), [&] { ++closed; });
    second->handleRefresh();
    reply = hooks.reply;
    // dismiss gives up the request and removes the waiting node at once, while the dialog itself
    // stays until its closing animation has ended. The reply below arrives in that gap.
    second->dismiss();
    EXPECT_FALSE(second->requestOutstanding());
    EXPECT_EQ(second->getChildByName(TreasureRobberyDialog::kWaitingName), nullptr);
    reply(true, fresh, "");
    advance(0.5f);
    EXPECT_EQ(second->getParent(), nullptr) << "closed after its animation";
    EXPECT_EQ(closed, 1);
    // The dropped reply carried three opponents; two rows show that it did not touch the list even
    // while the dialog was closing.
    EXPECT_EQ(rowNames(second).size(), 2u);
    // Dismissing again must not run the close callback a second time, so the counter stays at 1.
    second->dismiss();
    EXPECT_EQ(closed, 1);
}

TEST_F(RobberyTest, AProfileSyncNoticeComesBeforeTheTenRobSummary)
{
    CharacterProfile profile;
    profile.id = 5;
    profile.vipLevel = 7;
    api().commitCharacterProfile(profile);
    TreasureRobberyDialog* dialog = open(liveData(), hooked());
    ASSERT_NE(dialog, nullptr);
    dialog->handleRob(102, 10);
    ASSERT_EQ(hooks.robs, 1);
    TreasureRobberyData answer;
    answer.preview = false;
    answer.fragmentId = kRobbedFragment;
    // The reply reports success and carries an error code as well. The code only adds a notice;
    // the summary that came with it is still applied and shown.
    answer.errorCode = "PROFILE_SYNC_PENDING";
    answer.summary = qarn::ui::previewTenRobResult(kRobbedFragment, 2);
    // Three attempts in place of ten prove that the rows follow the answer and are not a fixed
    // number.
    answer.summary.attempts.resize(3);
    hooks.reply(true, answer, "");
    ASSERT_TRUE(delivered(dialog));
    EXPECT_EQ(toastText(), "Thao tác trước đã hoàn tất. Đang đồng bộ dữ liệu, vui lòng chờ rồi thử lại.");
    ASSERT_NE(dialog->resultNode(), nullptr) << "the data is applied";
    EXPECT_EQ(countNamed(dialog->resultNode(), "robbery-result-attempt"), 3);
    EXPECT_EQ(dialog->currentData().summary.attempts.size(), 3u);
    // The summary takes the place of the opponent list, so the panel is hidden while it is up.
    EXPECT_FALSE(dialog->panelNode()->isVisible());

    // A ten-rob answer without a usable summary shows nothing but says so.
    dialog->removeFromParent();
    dialog = open(liveData(), hooked());
    dialog->handleRob(102, 10);
    // The code is cleared so that the sync notice can't stand in for the message about the absent
    // summary, which is the one under test.
    answer.errorCode.clear();
    answer.summary.attempts.clear();
    hooks.reply(true, answer, "");
    ASSERT_TRUE(delivered(dialog));
    EXPECT_EQ(toastText(), "Server chưa cung cấp tổng kết Đoạt 10 lần.");
    EXPECT_EQ(dialog->resultNode(), nullptr);
}

TEST_F(RobberyTest, ASingleRobWithoutABattleSceneLeavesTheDialogUsable)
{
    TreasureRobberyDialog* dialog = open(liveData(), hooked());
    ASSERT_NE(dialog, nullptr);
    dialog->handleRob(101, 1);
    TreasureRobberyData answer;
    answer.preview = false;
    answer.fragmentId = kRobbedFragment;
    answer.summary.fragmentId = kRobbedFragment;
    // The single attempt gives the summary something to show, so the toast below comes from the
    // battle that can't be made and not from an empty summary.
    answer.summary.attempts.resize(1);
    hooks.reply(true, answer, ""); // no run and no room: no battle can be made
    ASSERT_TRUE(delivered(dialog));
    EXPECT_EQ(toastText(), "Không thể tải trận Đoạt bảo.");
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(dialog->getParent(), scene);
    // A second rob reaching the hook proves that the failed battle released the request and left
    // the dialog open for input.
    dialog->handleRob(101, 1);
    EXPECT_EQ(hooks.robs, 2) << "still usable";
}

TEST_F(RobberyTest, SampleDataPlaysEveryActionLocally)
{
    TreasureRobberyData sample = TreasureRobberyDialog::previewData(kRobbedFragment, kRobbedTreasure);
    int closed = 0;
    // Working hooks are passed on purpose: sample data must leave them alone, which the zero
    // counts of loads and robs confirm.
    TreasureRobberyDialog* dialog = open(sample, hooked(), [&] { ++closed; });
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> names = rowNames(dialog);
    dialog->handleRefresh();
    // Refreshing sample data moves the first opponent to the end, so A B C D E becomes B C D E A.
    // The expected order is built from the names read before the refresh.
    std::rotate(names.begin(), names.begin() + 1, names.end());
    EXPECT_EQ(rowNames(dialog), names);
    EXPECT_EQ(hooks.loads, 0);

    dialog->handleRob(sample.opponents[0].opponentId, 10);
    EXPECT_EQ(hooks.robs, 0);
    cocos2d::Node* summary = dialog->resultNode();
    ASSERT_NE(summary, nullptr);
    EXPECT_NE(findNamed(summary, "robbery-result-fragment-obtained"), nullptr);
    EXPECT_EQ(countNamed(summary, "robbery-result-attempt"), 10);
    // The sample cost of 2 appears as a change of -2, and attempts are numbered from 1 for the
    // player although they are stored from 0.
    EXPECT_EQ(labelText(findNamed(summary, "attempt-will")), "-2");
    EXPECT_EQ(labelText(findNamed(summary, "attempt-number")), "Lần 1");
    auto* confirm = dynamic_cast<cocos2d::MenuItem*>(findNamed(summary, "robbery-result-confirm"));
    ASSERT_NE(confirm, nullptr);
    // Confirming the summary closes the whole robbery and not just the summary, so the dialog
    // leaves its parent and the close callback runs once.
    confirm->activate();
    advance(0.5f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(closed, 1);

    dialog = open(sample, hooked(), [&] { ++closed; });
    dialog->handleRob(sample.opponents[1].opponentId, 1);
    // One rob leads to the battle result dialog, unlike ten robs, which lead to the summary. The
    // cast fails if the wrong kind of node is shown.
    auto* result = dynamic_cast<qarn::battle::BattleResultDialog*>(dialog->resultNode());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->data().robberyChoice);
    EXPECT_TRUE(result->data().fragmentObtained);
    ASSERT_EQ(result->data().rewards.size(), 2u);
    EXPECT_EQ(result->data().rewards[0].rewardType, "Exp");
    EXPECT_EQ(result->data().rewards[1].quantity, 200);
    result->choose(1);
    // Either state ends the wait. The limit of 5 keeps a choice that never settles from hanging
    // the test and turns it into a failure.
    ASSERT_TRUE(stepUntil([&] { return result->choiceState() == 3 || result->choiceState() == 2; }, 5.f));
    advance(2.f);
    result->confirm();
    advance(0.5f);
    EXPECT_EQ(dialog->getParent(), nullptr) << "leaving the result closes the robbery";
    // Both dialogs share the counter, so 2 means that each of them ran its close callback exactly
    // once.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(hooks.robs, 0);
}

} // namespace
} // namespace challengetest
