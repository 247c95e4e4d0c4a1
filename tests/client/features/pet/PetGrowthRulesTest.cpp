// The growth tabs' rules on profiles made by the test: the stat columns, which pets count as star
// material, every refusal of an experience use and of a star-up or ascension (nothing sent), and
// the power notice that sums a burst of uses.
#include "PetGrowthFixture.h"

#include "features/pet/StatComparisonRows.h"
#include "localization/LocalizedText.h"
#include "ui/GameLabel.h"

namespace pettest {
namespace {

namespace vi = qarn::localization::vi;
using qarn::pet::arrangeStatComparisonRows;
using qarn::pet::StatComparisonRow;

// Expected texts come from the localization table itself, so rewording an entry there needs no
// change in the tables below.
const char* text(int index) { return qarn::localization::localVi[index]; }

class PetGrowthRules : public PetGrowthTest {};

TEST_F(PetGrowthRules, StatRowsShareColumnsAndOneScale)
{
    struct Case {
        const char* name;
        float left, right;
        std::vector<std::string> values; // current, next per row
        bool withArrows;
        float currentRight, arrowCentre, nextLeft;
        bool shrunk;
    };
    // For edges 160 and 490 the column is (330 - 77) / 2 = 126.5 wide. Current values end at 160 +
    // 14 + 126.5 = 300.5, the arrow's centre lies 31.5 further at 332, and next values start
    // another 31.5 on at 363.5, so their column ends exactly at 490. With edges 100 and 110 the
    // width would be negative and is held at 1: 115, 146.5 and 178, past the right edge.
    const Case cases[] = {
        {"all narrow (star tab)", 160, 490, {"12", "15", "300", "330"}, true, 300.5f, 332, 363.5f, false},
        {"all narrow (ascension tab)", 180, 490, {"1", "2"}, true, 310.5f, 342, 373.5f, false},
        {"one wide", 160, 490, {"12", "15", "1234567890123456789", "1"}, true, 300.5f, 332, 363.5f, true},
        {"missing arrows", 160, 490, {"7", "8"}, false, 300.5f, 332, 363.5f, false},
        {"tight edges", 100, 110, {"1", "2"}, true, 115, 146.5f, 178, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cocos2d::Node* parent = cocos2d::Node::create();
        std::vector<StatComparisonRow> rows;
        // Takes the values two at a time, so four strings make two rows.
        for (size_t i = 0; i + 1 < c.values.size(); i += 2) {
            auto* current = qarn::ui::createGameLabel(c.values[i], 25);
            auto* next = qarn::ui::createGameLabel(c.values[i + 1], 25);
            cocos2d::Node* arrow = c.withArrows ? cocos2d::Node::create() : nullptr;
            for (cocos2d::Node* node :
                 {static_cast<cocos2d::Node*>(current), arrow, static_cast<cocos2d::Node*>(next)}) {
                if (node) {
                    // The x of 5 matches no expected column, so a label that was not moved fails.
                    // Since i steps by two, the rows lie at y 40 and 42, which is the 40 + 2 * i
                    // checked per row further down.
                    node->setPosition(5, 40.f + static_cast<float>(i));
                    parent->addChild(node);
                }
            }
            rows.emplace_back(current, arrow, next);
        }
        arrangeStatComparisonRows(rows, c.left, c.right);
        // The same width as in the positions above, worked out again here because the shrunk scale
        // depends on the font's measured widths and cannot be a constant in the table.
        const float column = std::max(1.f, (c.right - c.left - 14 - 35 - 28) / 2);
        // Starts at 1 so that the division for the scale can never be by zero.
        float widest = 1;
        for (const StatComparisonRow& row : rows)
            widest = std::max({widest, row.currentLabel->getContentSize().width, row.nextLabel->getContentSize().width});
        for (size_t i = 0; i < rows.size(); ++i) {
            const StatComparisonRow& row = rows[i];
            EXPECT_FLOAT_EQ(row.currentLabel->getPositionX(), c.currentRight);
            EXPECT_FLOAT_EQ(row.nextLabel->getPositionX(), c.nextLeft);
            EXPECT_EQ(row.currentLabel->getAnchorPoint(), cocos2d::Vec2(1, 0.5f));
            EXPECT_EQ(row.nextLabel->getAnchorPoint(), cocos2d::Vec2(0, 0.5f));
            EXPECT_FLOAT_EQ(row.currentLabel->getPositionY(), 40.f + 2 * i) << "y is kept";
            if (row.arrow) {
                EXPECT_FLOAT_EQ(row.arrow->getPositionX(), c.arrowCentre);
            }
            // One value wider than the column shrinks all rows by column / widest, so a short "12"
            // beside the long number gets the same scale.
            const float scale = c.shrunk ? column / widest : 1.f;
            EXPECT_FLOAT_EQ(row.currentLabel->getScale(), scale) << "one scale for every value";
            EXPECT_FLOAT_EQ(row.nextLabel->getScale(), scale);
        }
    }
    arrangeStatComparisonRows({}, 160, 490); // nothing to place
}

TEST_F(PetGrowthRules, DuplicatePetsArePristineFreeCopiesOfTheTemplate)
{
    using Change = void (*)(CharacterPet&);
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to plain function pointers, which keeps the
        // table simple data.
        Change change;
        int counted;
    };
    // Only the first row counts. The last two show that a worn entry matters with either its first
    // or its last number set: {3101, 1, 0} and {0, 1, 77} both bring the count to 0.
    const Case cases[] = {
        {"pristine and free", [](CharacterPet&) {}, 1},
        {"the pet itself", [](CharacterPet& p) { p.id = 1; }, 0},
        {"another template", [](CharacterPet& p) { p.petTemplateId = 51230; }, 0},
        {"level 2", [](CharacterPet& p) { p.info.level = 2; }, 0},
        {"some experience", [](CharacterPet& p) { p.info.exp = 1; }, 0},
        {"a star", [](CharacterPet& p) { p.info.starLevel = 1; }, 0},
        {"an ascension", [](CharacterPet& p) { p.info.ascensionLevel = 1; }, 0},
        {"a breakthrough", [](CharacterPet& p) { p.info.dotPha = 1; }, 0},
        {"a title", [](CharacterPet& p) { p.info.thangTuoc = 1; }, 0},
        {"an activated fate", [](CharacterPet& p) { p.info.activatedFateIds = {3}; }, 0},
        {"in the battle team", [](CharacterPet& p) { p.isActive = true; }, 0},
        {"a support pet", [](CharacterPet& p) { p.isSupport = true; }, 0},
        {"wearing a piece", [](CharacterPet& p) { p.itemBody = {{3101, 1, 0}}; }, 0},
        {"wearing an item id", [](CharacterPet& p) { p.itemBody = {{0, 1, 77}}; }, 0},
    };
    CharacterProfile profile = makeProfile(1);
    ASSERT_NE(make(profile), nullptr);
    for (const Case& c : cases) {
        CharacterProfile next = profile;
        // Each case's profile carries a stamp of its own, so the dialog is never handed changed
        // content under a stamp it has already seen.
        next.contentStamp = std::string("s-") + c.name;
        CharacterPet copy = makePet(2);
        // Level 1 without experience is the pristine state. The change is applied after it, so
        // each case breaks one condition and the count shows that condition alone.
        copy.info.level = 1;
        copy.info.exp = 0;
        c.change(copy);
        // Two pets with id 1 would make the roster ambiguous, so in that case the copy is left out
        // and the count runs over the asked-for pet alone.
        if (copy.id != 1)
            next.pets.push_back(copy);
        dialog->setProfile(next);
        EXPECT_EQ(dialog->eligibleDuplicatePetCount(next.pets[0]), c.counted) << c.name;
    }
}

TEST_F(PetGrowthRules, EveryRefusedExperienceUseShowsItsTextAndSendsNothing)
{
    struct Case {
        const char* name;
        // A positive queued is the number of single uses already waiting; -1 stands for one
        // waiting use-all.
        int petLevel, characterLevel, owned, queued, templateId;
        bool useAll, selected;
        const char* toast; // empty: refused silently
    };
    const std::string noItem = text(vi::kPetNoUpgradeItem);
    // The rows also fix which check wins. Level 120 is tried with a level-130 character, so the
    // cap's text cannot be confused with the character limit. Two owned and two queued leave 2 - 2
    // = 0 to use, although the bag still holds them. The second use-all owns nothing and is still
    // refused silently, so the queue is looked at before the items.
    const Case cases[] = {
        {"no pet", 10, 50, 3, 0, 1801, false, false, text(vi::kPetNotSelected)},
        {"level 120", 120, 130, 3, 0, 1801, false, true, text(vi::kPetMaxLevel)},
        {"at the character's level", 50, 50, 3, 0, 1801, false, true, text(vi::kPetCharacterLevelShort)},
        {"above the character's level", 51, 50, 3, 0, 1801, true, true, text(vi::kPetCharacterLevelShort)},
        {"none owned", 10, 50, 0, 0, 1801, false, true, text(vi::kPetNoUpgradeItem)},
        {"all owned already queued", 10, 50, 2, 2, 1801, false, true, text(vi::kPetNoUpgradeItem)},
        {"no template", 10, 50, 3, 0, 0, false, true, text(vi::kPetNoUpgradeItem)},
        {"a second use-all", 10, 50, 0, -1, 0, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A roster without pets is how a case gets a dialog with nothing selected.
        CharacterProfile profile = makeProfile(c.selected ? 1 : 0);
        profile.level = c.characterLevel;
        if (c.selected)
            profile.pets[0].info.level = c.petLevel;
        qarn::network::CharacterInventoryBag bag;
        bag.type = "props";
        qarn::network::CharacterInventoryItem item;
        item.templateId = 1801;
        // The item's row is in the bag even with 0 owned, so "none owned" tests a zero quantity
        // and not an absent item.
        item.quantity = c.owned;
        bag.items.push_back(item);
        profile.inventories.push_back(bag);
        ASSERT_NE(open(profile), nullptr);
        for (int i = 0; i < c.queued; ++i)
            qarn::pet::PetGrowthTestAccess::queueUse(dialog, {1801, false, 1}, true);
        if (c.queued < 0)
            qarn::pet::PetGrowthTestAccess::queueUse(dialog, {0, true, 1}, true);
        // Both baselines are read after the queue has been filled, as those entries are part of
        // the size. The transport's count runs on through the whole table, so it is compared with
        // its own earlier value.
        const size_t before = dialog->expQueue().size();
        const size_t sent = transport->count("item.use");
        EXPECT_FALSE(dialog->useExpItem(c.templateId, c.useAll));
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(dialog->expQueue().size(), before);
        EXPECT_EQ(transport->count("item.use"), sent);
        // The next case opens its own dialog, so this one leaves the scene, gives up the fixture's
        // reference, and has its pointer cleared against later use.
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
        // The last row expects an empty toast text, which a toast left from the row before could
        // spoil.
        advance(3); // the toast goes
    }
}

TEST_F(PetGrowthRules, EveryRefusedStarOrAscensionShowsItsTextAndSendsNothing)
{
    using Change = void (*)(CharacterProfile&, CharacterPet&);
    struct Case {
        const char* name;
        bool star;
        Change change;
        std::string toast;
    };
    const std::string notEnoughCoins = text(984);
    // In the item rows the entry's fourth number is the need and the fifth is not what gets
    // compared: {1013, 1, "Đá", 1, 2} needs one and is still refused, because the profile's bags
    // hold none. The coin rows are short by exactly one, 99 of 100 and 4 of 5, which fixes the
    // boundary.
    const Case cases[] = {
        {"star at the top", true, [](CharacterProfile&, CharacterPet& p) { p.starUpgrade.isMaxLevel = true; },
         text(vi::kPetMaxLevel)},
        {"star 15 of a rank-7 pet without title", true,
         [](CharacterProfile&, CharacterPet& p) {
             // isMaxLevel alone does not choose the text. At star 15 a rank-7 pet without a title
             // can still go further, so it is told to get the title, while the same flag with star
             // 25 or with rank 5 gives the maximum text.
             p.starUpgrade.isMaxLevel = true;
             p.info.starLevel = 15;
             p.rankId = 7;
         },
         text(vi::kPetStarTitleNeeded)},
        {"star 25 of a rank-7 pet", true,
         [](CharacterProfile&, CharacterPet& p) {
             p.starUpgrade.isMaxLevel = true;
             p.info.starLevel = 25;
             p.rankId = 7;
         },
         text(vi::kPetMaxLevel)},
        {"star 15 of a rank-5 pet", true,
         [](CharacterProfile&, CharacterPet& p) {
             p.starUpgrade.isMaxLevel = true;
             p.info.starLevel = 15;
             p.rankId = 5;
         },
         text(vi::kPetMaxLevel)},
        {"star one level short", true, [](CharacterProfile&, CharacterPet& p) { p.starUpgrade.requiredPetLevel = 11; },
         "Yêu cầu T.linh cấp 11"},
        {"star coins short", true,
         [](CharacterProfile& f, CharacterPet& p) {
             p.starUpgrade.coins = 100;
             f.coins = 99;
         },
         notEnoughCoins},
        {"star item short", true,
         [](CharacterProfile&, CharacterPet& p) { p.starUpgrade.items = {{1013, 1, "Đá", 1, 2}}; },
         text(vi::kPetNoUpgradeItem)},
        {"no pristine copy", true,
         [](CharacterProfile& f, CharacterPet& p) {
             // One copy is needed and the second pet would serve, but level 5 makes it no longer
             // pristine, so no copy exists at all.
             p.starUpgrade.duplicatePetQuantity = 1;
             f.pets[1].info.level = 5;
         },
         text(vi::kPetNoDuplicates)},
        {"the pristine copy is in the team", true,
         [](CharacterProfile& f, CharacterPet& p) {
             // Here the copy is still pristine and only its place in the team blocks it. The
             // player can free it, hence a different text from the row above.
             p.starUpgrade.duplicatePetQuantity = 1;
             f.pets[1].isActive = true;
         },
         text(vi::kPetFreeDuplicates)},
        {"ascension at the top, title open", false,
         [](CharacterProfile&, CharacterPet& p) {
             // The title text needs more than the flag: rank 6 at ascension 19 is asked for a
             // title, while at 20, with the same flags, the next row gets the maximum text.
             p.ascensionUpgrade.isMaxLevel = true;
             p.titleAscensionUpgrade.rankEligible = true;
             p.info.ascensionLevel = 19;
             p.rankId = 6;
         },
         text(vi::kPetAscensionTitleNeeded)},
        {"ascension at the cap", false,
         [](CharacterProfile&, CharacterPet& p) {
             p.ascensionUpgrade.isMaxLevel = true;
             p.titleAscensionUpgrade.rankEligible = true;
             p.info.ascensionLevel = 20;
             p.rankId = 6;
         },
         text(vi::kPetMaxLevel)},
        {"ascension level short", false,
         [](CharacterProfile&, CharacterPet& p) {
             p.ascensionUpgrade.requiredPetLevel = 11;
             p.info.level = 3;
         },
         "Yêu cầu T.linh cấp 11"},
        {"ascension coins short", false,
         [](CharacterProfile& f, CharacterPet& p) {
             p.ascensionUpgrade.coins = 5;
             f.coins = 4;
         },
         notEnoughCoins},
        {"ascension item short", false,
         [](CharacterProfile&, CharacterPet& p) { p.ascensionUpgrade.items = {{1081, 1, "Đá", 2, 2}}; },
         text(vi::kPetNoUpgradeItem)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterProfile profile = makeProfile(2);
        // Makes the second pet a pristine copy before the change runs, so the copy rows fail only
        // for the condition they alter.
        profile.pets[1].info.level = 1;
        profile.pets[1].info.exp = 0;
        c.change(profile, profile.pets[0]);
        ASSERT_NE(open(profile), nullptr);
        // True asks for a star-up and false for an ascension. A refusal must end inside this call,
        // before the dialog turns busy or a request leaves.
        dialog->previewPetEnhancement(c.star);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_FALSE(dialog->isBusy());
        // Both counts are added because neither request may go out, whichever was asked for. They
        // are never reset, so a request sent by one row would fail the later rows as well.
        EXPECT_EQ(transport->count("pet.star") + transport->count("pet.ascend"), 0u);
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
        advance(3);
    }
    // A negative required level prints 0.
    CharacterProfile profile = makeProfile(1);
    // Level -5 lies below the required -2, so the refusal still happens and only the printed
    // number is held at 0.
    profile.pets[0].info.level = -5;
    profile.pets[0].starUpgrade.requiredPetLevel = -2;
    ASSERT_NE(open(profile), nullptr);
    dialog->previewPetEnhancement(true);
    EXPECT_EQ(toastText(), "Yêu cầu T.linh cấp 0");
}

// Changes that cancel out report nothing; a burst is reported once, summed, after the player stops.
TEST_F(PetGrowthRules, ThePowerNoticeWaitsAndSums)
{
    CharacterProfile profile = makeProfile(1);
    profile.power = 1000;
    ASSERT_NE(openOn(profile, Tab::Attribute), nullptr);
    // Plays one answered use: an entry goes into the queue first, so the reply has a request to
    // belong to, then the dialog gets its own profile back with only the power changed.
    const auto reply = [&](int64_t power) {
        CharacterProfile next = dialog->currentProfile();
        next.power = power;
        qarn::pet::PetGrowthTestAccess::queueUse(dialog, {1801, false, 1}, true);
        dialog->handleExpMutation(true, next, {});
    };
    // From 1000 this adds +100, and the next reply takes it away again 0.3 s later, before the
    // first change could be reported. The sum is 0 and the long wait brings no notice.
    reply(1100);
    advance(0.3f);
    reply(1000);
    advance(1.5f);
    EXPECT_TRUE(powerReports.empty()) << "+100 then -100";

    // Adds +200 to an empty sum. The entry queued next holds the notice back, although 1.5 s would
    // otherwise be long enough.
    reply(1200);
    qarn::pet::PetGrowthTestAccess::queueUse(dialog, {1801, false, 1}, true); // one more on its way
    advance(1.5f);
    EXPECT_TRUE(powerReports.empty()) << "a use is still in flight";
    CharacterProfile last = dialog->currentProfile();
    // The dialog's profile already stands at 1200, so this reply adds 50 and the burst comes to
    // 200 + 50 = 250.
    last.power = 1250;
    dialog->handleExpMutation(true, last, {});
    // The two steps enclose the delay: nothing yet after 0.6 s, one report after 0.8 s in all.
    advance(0.6f);
    EXPECT_TRUE(powerReports.empty()) << "0.65 s after the last change";
    advance(0.2f);
    ASSERT_EQ(powerReports.size(), 1u);
    EXPECT_EQ(powerReports[0], 250);
    advance(2);
    EXPECT_EQ(powerReports.size(), 1u) << "once";

    // Closing the screen drops a pending change.
    reply(1300);
    dialog->dismiss();
    advance(2);
    EXPECT_EQ(powerReports.size(), 1u);
}

// The queue's reactions to replies and to taps while it is busy.
TEST_F(PetGrowthRules, TheQueueDropsWhatAReplyMakesImpossible)
{
    using qarn::pet::PetGrowthTestAccess;
    CharacterProfile profile = makeProfile(2);
    // The character's level is the limit that the raised pet reaches below.
    profile.level = 20;
    ASSERT_NE(openOn(profile, Tab::Attribute), nullptr);
    const int64_t selected = dialog->currentPetId();
    // The roster holds ids 1 and 2, so whichever pet the dialog selected, this is the other one.
    const int64_t other = selected == 1 ? 2 : 1;

    // A tap while a use is queued: no click, nothing queued, no toast.
    PetGrowthTestAccess::queueUse(dialog, {1801, false, selected}, true);
    const size_t clicks = _environment.clicks();
    // Starts a hold that must be paired with endExpItemHold even when the tap did nothing, so it
    // is ended before the queue is filled further.
    dialog->beginExpItemHold(1801);
    EXPECT_EQ(_environment.clicks(), clicks);
    EXPECT_EQ(dialog->expQueue().size(), 1u);
    EXPECT_EQ(toastText(), "");
    dialog->endExpItemHold();

    // A reply that brings the pet to the character's level drops its queued uses, not another's.
    PetGrowthTestAccess::queueUse(dialog, {1801, false, selected}, true);
    // The queue now holds the selected pet twice and then the other. The reply uses up the first
    // entry, level 20 against the character's 20 makes the second impossible, and only the other
    // pet's entry stays.
    PetGrowthTestAccess::queueUse(dialog, {1801, false, other}, true);
    CharacterProfile raised = dialog->currentProfile();
    // Searches by id, as the selected pet need not be the first in the roster.
    for (CharacterPet& pet : raised.pets) {
        if (pet.id == selected)
            pet.info.level = 20;
    }
    raised.contentStamp = "s2";
    dialog->handleExpMutation(true, raised, {});
    ASSERT_EQ(dialog->expQueue().size(), 1u);
    EXPECT_EQ(dialog->expQueue().front().petId, other);

    // A failure drops every entry, a use-all too, and shows the error's text.
    PetGrowthTestAccess::queueUse(dialog, {0, true, other}, true);
    const qarn::network::ApiError refused = qarn::network::ApiError::withCode("PET_MAX_LEVEL");
    // A failed reply carries an empty profile, so the dialog must keep the one it has. Both
    // waiting entries go, the other pet's single use and its use-all.
    dialog->handleExpMutation(false, {}, refused);
    EXPECT_TRUE(dialog->expQueue().empty());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(toastText(), refused.displayMessage());
}

// A breakthrough result: the overlay in mode 2 over the redrawn screen, busy until it closes, and
// the power change against the profile the dialog opened with, once the result has been shown.
TEST_F(PetGrowthRules, ABreakthroughResultPlaysItsOverlay)
{
    CharacterProfile profile = makeProfile(1);
    profile.power = 900;
    ASSERT_NE(openOn(profile, Tab::Attribute), nullptr);
    CharacterProfile next = profile;
    next.contentStamp = "s2";
    next.power = 960;
    next.pets[0].info.dotPha = 1;
    // Gets the pet as it was before and the profile after. The power went from 900 to 960, so the
    // expected report is 60.
    dialog->completeBreakthrough(profile.pets[0], next);
    qarn::pet::PetEnhancementPreview* shown = overlay();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), PetDialog::kEnhancementOverlayZ);
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_EQ(dialog->selectedPet()->info.dotPha, 1) << "the screen behind shows the new state";
    // Closing takes the overlay out of the dialog, which may drop the last reference; this one
    // keeps the pointer valid until the final check.
    shown->retain();
    shown->skipCastAnimation();
    // Stops as soon as the overlay says its result is complete. The limit of 600 steps of 0.05 s,
    // 30 s of test time, makes a stuck animation fail instead of hanging.
    for (int i = 0; i < 600 && !shown->resultCompleteNotified(); ++i)
        advance(0.05f);
    // Checked before the overlay is closed: the report depends on the result having been shown,
    // not on the closing.
    ASSERT_EQ(powerReports, std::vector<int64_t>{60});
    shown->close();
    // Gives the closing time to finish, since busy may end only with it.
    advance(1.5f);
    shown->release();
    EXPECT_FALSE(dialog->isBusy());
}

} // namespace
} // namespace pettest
