// The clan screens' built-in data and pure rules: the home screen made from a list row, the
// announcement's cleaning, the sample rows, the technology and beast samples and the bar clamps.
#include <gtest/gtest.h>

#include <string>

#include "features/clan/ClanDialog.h"
#include "features/clan/ClanDrawing.h"
#include "features/clan/ClanListDialog.h"
#include "features/clan/ClanTechnologyDialog.h"
#include "ui/DonationDialog.h"

namespace qarn::clan {
namespace {

// The emblem follows the clan's id in a cycle of ten: ids 1 to 10 give 601 to 610, 11 starts again
// at 601, and 25 gives 605 because 24 modulo 10 is 4. Zero and negative ids fall back to 601. The
// row's name, level and member counts are taken over, and its leader becomes the first member.
TEST(ClanData, PreviewForTakesTheRowAndPicksTheEmblem)
{
    struct Case {
        int64_t clanId;
        int32_t emblem;
    } cases[] = {{1, 601}, {10, 610}, {11, 601}, {0, 601}, {-7, 601}, {25, 605}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clanId);
        ClanListItemData row;
        row.clanId = c.clanId;
        row.clanName = "Gia tộc " + std::to_string(c.clanId);
        row.leaderName = "Trưởng";
        row.clanLevel = 12;
        row.memberCount = 21;
        row.memberCapacity = 33;
        const ClanViewData data = ClanDialog::previewFor(row);
        EXPECT_EQ(data.emblemIconId, c.emblem);
        EXPECT_EQ(data.clanId, c.clanId);
        EXPECT_EQ(data.clanName, row.clanName);
        EXPECT_EQ(data.clanLevel, 12);
        EXPECT_EQ(data.memberCount, 21);
        EXPECT_EQ(data.memberCapacity, 33);
        // Fatal, because the lines below index into the list.
        ASSERT_EQ(data.members.size(), 8u);
        EXPECT_EQ(data.members[0].nickname, "Trưởng");
        // The rest stays the sample's.
        const ClanViewData sample = ClanDialog::previewData();
        // Only the first member is renamed; the second shows that the others are left as in the
        // sample.
        EXPECT_EQ(data.members[1].nickname, sample.members[1].nickname);
        EXPECT_EQ(data.clanFund, sample.clanFund);
        EXPECT_EQ(data.todayContribution, sample.todayContribution);
        EXPECT_EQ(data.announcement, sample.announcement);
    }
}

TEST(ClanData, TheSampleClan)
{
    const ClanViewData data = ClanDialog::previewData();
    EXPECT_EQ(data.announcement, "Hiến đồng tâm hiệp lực với tiền vốn gia tộc nhé mọi người");
    EXPECT_EQ(data.clanLevel, 9);
    EXPECT_EQ(data.memberCount, 29);
    EXPECT_EQ(data.memberCapacity, 30);
    EXPECT_EQ(data.clanFund, 25380);
    // The sample lists eight members although its count says 29, so the count must not be derived
    // from the list.
    ASSERT_EQ(data.members.size(), 8u);
    const int32_t levels[] = {82, 85, 83, 78, 80, 79, 81, 82};
    const int64_t contributions[] = {1860, 23440, 8480, 15980, 9200, 3500, 7800, 6250};
    const int32_t roles[] = {2, 1, 1, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const ClanMemberItemData& m = data.members[i];
        EXPECT_EQ(m.memberId, static_cast<int64_t>(i) + 1);
        EXPECT_EQ(m.memberLevel, levels[i]);
        EXPECT_EQ(m.contribution, contributions[i]);
        EXPECT_EQ(m.role, roles[i]);
        // The first three members, the ones whose role is not 0, share one picture and the other
        // five another.
        EXPECT_EQ(m.avatarPath, i < 3 ? "/assets/imgs/img10916.bin" : "/assets/imgs/img10915.bin");
        EXPECT_EQ(m.online, i < 5);
        if (!m.online) {
            // The first five are online. The offline hours then count up from 1: index 5 gives 1,
            // index 6 gives 2 and index 7 gives 3.
            EXPECT_EQ(m.offlineHours, static_cast<int64_t>(i) - 4);
        }
        EXPECT_FALSE(m.nickname.empty());
    }
}

// Control characters and Unicode separators become blanks, runs of blanks shrink to one, and the
// ends are trimmed. The text is cut at 60 code points, not bytes. Text that is not valid UTF-8 is
// dropped whole, so "ab" followed by a broken sequence gives an empty string and not "ab".
TEST(ClanData, AnnouncementCleaning)
{
    // 61 Vietnamese code points: "ệ" is one code point of three bytes.
    std::string sixtyOne;
    for (int i = 0; i < 61; ++i)
        sixtyOne += "ệ";
    // Taking off three bytes removes exactly one code point. The 60 that remain take 180 bytes, so
    // a limit counted in bytes would fail this case.
    const std::string sixty = sixtyOne.substr(0, sixtyOne.size() - 3);
    struct Case {
        const char* name;
        std::string text;
        std::string cleaned;
    } cases[] = {
        {"tabs and newlines", "a\tb\nc\r\nd", "a b c d"},
        {"line and paragraph separators", "một\u2028hai\u2029ba", "một hai ba"},
        {"runs of blanks", "hai  \n  từ", "hai từ"},
        {"leading and trailing", "  \t chào \n ", "chào"},
        {"only blanks", " \t\n\u2028 ", ""},
        {"control characters", std::string("x\x01y\x1fz", 5), "x y z"},
        {"sixty code points", sixty, sixty},
        {"sixty-one code points", sixtyOne, sixty},
        {"a blank as the sixtieth is dropped", std::string(59, 'a') + " bbb", std::string(59, 'a')},
        {"invalid UTF-8", std::string("ab\xc3\x28", 4), ""},
        {"a lone continuation byte", std::string("\x80"), ""},
        {"the exclamation mark stays", "!", "!"},
    };
    // The case with 59 letters and a blank shows that trimming must also follow the cut. The first
    // 60 code points end in the blank, which then has to go, leaving 59.
    for (const Case& c : cases)
        EXPECT_EQ(ClanDialog::announcementText(c.text), c.cleaned) << c.name;
}

TEST(ClanData, TheSampleList)
{
    const std::vector<ClanListItemData> items = ClanListDialog::previewItems();
    ASSERT_EQ(items.size(), 8u);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const ClanListItemData& item = items[i];
        EXPECT_EQ(item.clanId, static_cast<int64_t>(i) + 1);
        EXPECT_EQ(item.rank, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(item.clanLevel, 10);
        EXPECT_TRUE(item.canApply);
        // The first clan is full at 26 of 26 and the fifth at 25 of 25, while the others have 25
        // of 27. The sample still marks the full ones as open to applications.
        EXPECT_EQ(item.memberCount, i == 0 ? 26 : 25);
        EXPECT_EQ(item.memberCapacity, i == 0 ? 26 : (i == 4 ? 25 : 27));
        EXPECT_FALSE(item.clanName.empty());
        EXPECT_FALSE(item.leaderName.empty());
    }
}

TEST(ClanData, TechnologyAndBeastSamples)
{
    const ClanTechnologyViewData tech = ClanTechnologyDialog::previewData();
    EXPECT_EQ(tech.clanFund, 25380);
    EXPECT_EQ(tech.clanLevel, 9);
    EXPECT_EQ(tech.clanExperience, 368829);
    EXPECT_EQ(tech.clanExperienceGoal, 4000000);
    EXPECT_EQ(tech.remainingDonations, 2);
    const char* keys[] = {"capital", "shop", "solidarity", "alchemy"};
    const int32_t levels[] = {1, 6, 5, 3};
    const int64_t progress[] = {0, 45920, 15720, 12500};
    const int64_t goals[] = {1, 125000, 81000, 36000};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tech.technologies[i].kind, static_cast<int32_t>(i));
        EXPECT_EQ(tech.technologies[i].key, keys[i]);
        // The pictures are numbered in the order of the technologies, from img10970 to img10973,
        // so changing the order of the sample also changes which picture belongs to which.
        EXPECT_EQ(tech.technologies[i].iconPath, "/assets/imgs/img1097" + std::to_string(i) + ".bin");
        EXPECT_EQ(tech.technologies[i].level, levels[i]);
        EXPECT_EQ(tech.technologies[i].progress, progress[i]);
        EXPECT_EQ(tech.technologies[i].progressGoal, goals[i]);
        // Only the first technology, the clan's capital, comes without a description.
        EXPECT_EQ(tech.technologies[i].description.empty(), i == 0);
    }
    EXPECT_EQ(tech.technologies[0].name, "Tiền vốn Gia tộc");
    EXPECT_EQ(tech.technologies[3].description, "Cấp càng cao luyện càng nhiều vàng");

    const ClanBeastViewData beasts = ClanBeastDialog::previewData();
    EXPECT_EQ(beasts.remainingWorships, 1);
    const int64_t beastProgress[] = {1120, 680, 1480, 700};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ClanBeastItemData& b = beasts.beasts[i];
        EXPECT_EQ(b.element, static_cast<int32_t>(i));
        EXPECT_EQ(b.level, i == 1 ? 3 : 2);
        // The bonus equals the level in percent. The goal goes with the level too: 36000 for the
        // one beast at level 3 and 24000 for those at level 2.
        EXPECT_EQ(b.bonusPercent, b.level);
        EXPECT_EQ(b.progress, beastProgress[i]);
        EXPECT_EQ(b.progressGoal, i == 1 ? 36000 : 24000);
        // The portraits start at 4, so index 0 has img10934 and index 3 has img10937.
        EXPECT_EQ(b.portraitPath, "/assets/imgs/img1093" + std::to_string(4 + i) + ".bin");
        EXPECT_FALSE(b.worshipped);
        // One lower-case word, its name the same word capitalised.
        ASSERT_FALSE(b.key.empty());
        EXPECT_EQ(b.key.find(' '), std::string::npos);
        EXPECT_EQ(b.name.substr(1), b.key.substr(1));
        // Moves the key's first letter from lower to upper case by its distance from 'a', which
        // works because the keys start with a plain ASCII letter.
        EXPECT_EQ(b.name[0], b.key[0] - 'a' + 'A');
    }
    const char* elements[] = {"Thủy", "Hỏa", "Phong", "Thổ"};
    for (int e = 0; e < 4; ++e)
        EXPECT_STREQ(clanElementName(e), elements[e]);
    // An element outside 0 to 3 gets the name of element 0 rather than null or an empty text.
    for (int e : {-1, 4, 99})
        EXPECT_STREQ(clanElementName(e), "Thủy") << e;
}

// A negative value counts as 0 and a goal below 1 as 1, which also keeps the division from meeting
// a zero. The percentage stops at 100 but the text keeps the real value: 200 of 100 fills the bar
// and reads "200/100", and 3 of 0 reads "3/1".
TEST(ClanData, BarsAndEmblemsClamp)
{
    struct Case {
        int64_t value;
        int64_t goal;
        float percent;
        const char* text;
    } cases[] = {
        {45920, 125000, 36.736f, "45920/125000"}, {200, 100, 100.f, "200/100"}, {-5, 100, 0.f, "0/100"},
        {3, 0, 100.f, "3/1"},                     {0, -4, 0.f, "0/1"},          {1120, 24000, 4.6666665f, "1120/24000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(clanProgressPercent(c.value, c.goal), c.percent);
        EXPECT_EQ(clanProgressText(c.value, c.goal), c.text);
    }
    // An emblem id outside 601 to 610 moves to the nearer end. This differs from the clan ids in
    // the first test, which wrap around.
    EXPECT_EQ(clanEmblemPath(0), "/assets/icons/601.bin");
    EXPECT_EQ(clanEmblemPath(999), "/assets/icons/610.bin");
    EXPECT_EQ(clanEmblemPath(605), "/assets/icons/605.bin");
}

// The tiers come in a fixed order that is not sorted by amount: 200, 1000, then 60. The first two
// are paid in one currency and the last in another, so their costs cannot be compared directly.
TEST(ClanData, DonationTiers)
{
    const ui::DonationDialogData data = clanDonationTiers("/assets/imgs/img10929.bin", "Tăng %lld k.t");
    ASSERT_EQ(data.options.size(), 3u);
    const char* ids[] = {"advanced", "super", "normal"};
    const char* titles[] = {"Hiến cao cấp", "Hiến siêu cấp", "Hiến thường"};
    const int64_t amounts[] = {200, 1000, 60};
    const int64_t costs[] = {20, 200, 20000};
    const char* currencies[] = {"/assets/imgs/img9407.bin", "/assets/imgs/img9407.bin", "/assets/imgs/img9408.bin"};
    const char* icons[] = {"/assets/icons/1.bin", "/assets/icons/1.bin", "/assets/icons/2.bin"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ui::DonationOptionData& o = data.options[i];
        EXPECT_EQ(o.id, ids[i]);
        EXPECT_EQ(o.title, titles[i]);
        EXPECT_EQ(o.rewardAmount, amounts[i]);
        EXPECT_EQ(o.cost, costs[i]);
        EXPECT_EQ(o.currencyIcon, currencies[i]);
        EXPECT_EQ(o.icon, icons[i]);
        // The reward icon is the caller's argument and is the same for all three tiers, unlike the
        // tier's own icon.
        EXPECT_EQ(o.rewardIcon, "/assets/imgs/img10929.bin");
        // The caller's pattern is filled with the reward, not the cost: the first tier reads "Tăng
        // 200 k.t" although it costs 20.
        EXPECT_EQ(o.description, "Tăng " + std::to_string(amounts[i]) + " k.t");
        EXPECT_TRUE(o.enabled);
    }
}

} // namespace
} // namespace qarn::clan
