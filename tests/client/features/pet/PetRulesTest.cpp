// The pure rules of the pet screen: roster order and its "same strip" test, the featured rigs, the
// origin texts, the storage price and the images chosen by rank letter.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "TestPaths.h"
#include "animation/PetRosterOrder.h"
#include "features/pet/PetDialog.h"
#include "features/pet/PetOrigins.h"
#include "localization/LocalizedText.h"
#include "records/CharacterProfile.h"

namespace {

using qarn::network::CharacterPet;
using qarn::network::CharacterProfile;
using qarn::pet::PetDialog;

// Builds pets that tie in rank and progress, so that a case differs only in what it sets. The
// default name carries the id, "pet3" for 3, and the template id is 11000 plus the id, which keeps
// templates distinct.
CharacterPet pet(int64_t id, const std::string& name = "", const std::string& english = "")
{
    CharacterPet p;
    p.id = id;
    p.name = name.empty() ? "pet" + std::to_string(id) : name;
    p.nameEnglish = english;
    p.petTemplateId = 11000 + static_cast<int>(id);
    p.rank = "B";
    p.rankId = 2;
    return p;
}

// Reduces the sorted pets to their ids, so a failing case prints a readable list. The sorted
// entries are pointers, hence no use of them outlives the profile passed in.
std::vector<int64_t> order(const CharacterProfile& profile)
{
    std::vector<int64_t> ids;
    for (const CharacterPet* p : qarn::pet::sortedRosterPets(profile))
        ids.push_back(p->id);
    return ids;
}

TEST(PetRosterOrder, BattleThenSupportThenProgressThenNameThenId)
{
    // Takes the pet by value and returns the changed copy. The arguments stand in the order in
    // which the sort compares them, title first and rank last.
    const auto progress = [](CharacterPet p, int title, int level, int ascension, int star, int rank) {
        p.info.thangTuoc = title;
        p.info.level = level;
        p.info.ascensionLevel = ascension;
        p.info.starLevel = star;
        p.rankId = rank;
        return p;
    };
    // In the first case battle {3, 2} and support {2, 4} give 3, 2, 4, 1: pet 2 keeps its battle
    // place and is not listed again. In the progress case pet 2 wins by title in spite of level 1,
    // pet 3 by level 10, pet 4 by star 10, and pet 1 beats pet 5 by rank 9 to 8. Formation ids
    // without a pet yield no entry.
    const struct {
        const char* what;
        std::vector<CharacterPet> pets;
        std::vector<int64_t> battle, support, expected;
    } cases[] = {
        {"battle order first, a pet in both lists by its battle place",
         {pet(1), pet(2), pet(3), pet(4)},
         {3, 2},
         {2, 4},
         {3, 2, 4, 1}},
        {"the first listing counts", {pet(1), pet(2), pet(3)}, {2, 1, 2}, {}, {2, 1, 3}},
        {"title, level, ascension, star, rank in that order",
         {progress(pet(1), 0, 9, 9, 9, 9), progress(pet(2), 1, 1, 0, 0, 1), progress(pet(3), 0, 10, 0, 0, 1),
          progress(pet(4), 0, 9, 9, 10, 1), progress(pet(5), 0, 9, 9, 9, 8)},
         {},
         {},
         {2, 3, 4, 1, 5}},
        {"equal progress by the English name, else the name, ASCII case folded",
         {pet(1, "zeta"), pet(2, "x", "Alpha"), pet(3, "beta")},
         {},
         {},
         {2, 3, 1}},
        {"equal names by id", {pet(9, "same"), pet(4, "same"), pet(6, "Same")}, {}, {}, {4, 6, 9}},
        {"no pets", {}, {1}, {2}, {}},
    };
    for (const auto& c : cases) {
        CharacterProfile profile;
        profile.pets = c.pets;
        profile.formation.battlePetIds = c.battle;
        profile.formation.supportPetIds = c.support;
        EXPECT_EQ(order(profile), c.expected) << c.what;
        // The first id must agree with the full order. An empty roster gives 0, and the check for
        // emptiness is needed because `front()` on an empty vector is undefined.
        EXPECT_EQ(qarn::pet::firstRosterPetId(profile), c.expected.empty() ? 0 : c.expected.front()) << c.what;
    }
}

TEST(PetRosterOrder, SameStripOnlyWhenEveryDrawnFieldMatches)
{
    CharacterProfile base;
    base.level = 20;
    base.pets = {pet(1), pet(2)};
    // The rows marked true hold values the strip does not draw, so a change in them must not count
    // as a new strip. The other rows change something that is drawn, including the level of the
    // character and the capacity.
    const struct {
        const char* field;
        std::function<void(CharacterProfile&)> change;
        bool same;
    } cases[] = {
        {"experience", [](CharacterProfile& p) { p.pets[0].info.exp = 77; }, true},
        {"stats", [](CharacterProfile& p) { p.pets[1].info.attack = 5; }, true},
        {"character level", [](CharacterProfile& p) { p.level = 21; }, false},
        {"maxPet", [](CharacterProfile& p) { p.maxPet = 60; }, false},
        {"pet count", [](CharacterProfile& p) { p.pets.push_back(pet(3)); }, false},
        {"id", [](CharacterProfile& p) { p.pets[1].id = 7; }, false},
        {"template", [](CharacterProfile& p) { p.pets[0].petTemplateId = 1; }, false},
        {"icon", [](CharacterProfile& p) { p.pets[0].iconPet = "x"; }, false},
        {"rank", [](CharacterProfile& p) { p.pets[0].rank = "S"; }, false},
        {"rank id", [](CharacterProfile& p) { p.pets[0].rankId = 4; }, false},
        {"active", [](CharacterProfile& p) { p.pets[0].isActive = true; }, false},
        {"support", [](CharacterProfile& p) { p.pets[0].isSupport = true; }, false},
        {"level", [](CharacterProfile& p) { p.pets[0].info.level = 3; }, false},
        {"ascension", [](CharacterProfile& p) { p.pets[0].info.ascensionLevel = 1; }, false},
        {"star", [](CharacterProfile& p) { p.pets[0].info.starLevel = 1; }, false},
        {"title", [](CharacterProfile& p) { p.pets[0].info.thangTuoc = 1; }, false},
    };
    for (const auto& c : cases) {
        // Starts from a fresh copy for each row, so exactly one change separates the two profiles
        // and a failure points to one field.
        CharacterProfile next = base;
        c.change(next);
        EXPECT_EQ(qarn::pet::sameRosterPresentation(base, next), c.same) << c.field;
    }
}

TEST(PetRosterOrder, FeaturedRigsTakeEachRigOnceInRosterOrder)
{
    CharacterProfile profile;
    profile.pets = {pet(1), pet(2), pet(3), pet(4), pet(5)};
    profile.pets[0].assetUrl = "/assets/pets/fox.pet.bin";
    profile.pets[1].assetUrl = ""; // no rig
    profile.pets[2].assetUrl = "C:\\rigs\\fox.bin"; // the same rig name as pet 1
    profile.pets[3].assetUrl = "/assets/pets/owl.pet.bin";
    // A path that ends in a slash leaves no file name, so this pet counts as having no rig, like
    // the one with an empty path.
    profile.pets[4].assetUrl = "/assets/pets/";
    // Makes the roster order 4, 2, 1, 3, 5. Pet 2 has no rig, pet 3 repeats the fox of pet 1 and
    // pet 5 has no name in its path, which leaves 4 and 1.
    profile.formation.battlePetIds = {4, 2};
    const auto ids = [](const std::vector<const CharacterPet*>& pets) {
        std::vector<int64_t> out;
        for (const CharacterPet* p : pets)
            out.push_back(p->id);
        return out;
    };
    EXPECT_EQ(ids(qarn::pet::featuredRigPets(profile, 10)), (std::vector<int64_t>{4, 1}));
    // The limit cuts the list after sorting, so the pet kept is the first in roster order and not
    // the first in the profile.
    EXPECT_EQ(ids(qarn::pet::featuredRigPets(profile, 1)), (std::vector<int64_t>{4}));
    EXPECT_EQ(PetDialog::featuredRigCount(profile, 10), 2u);
    EXPECT_FALSE(PetDialog::preloadFeaturedRig(profile, 2, 10)) << "an index past the featured pets";
}

TEST(PetOrigins, CleaningDropsMarkersLabelsAndExtraSpace)
{
    // The rows pin the limits of the cleaning. Asterisks go with the digits after them in "*12"
    // and "**123", but "*1 " with its single digit stays. A label is removed once, so a second one
    // inside the text remains. Underscores, tabs and line breaks become spaces, runs shrink to one
    // and the ends are trimmed.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"*12Rừng Thiêng", "Rừng Thiêng"},
        {"**123 Biển_Sâu", "Biển Sâu"},
        {"*1 Núi", "*1 Núi"},
        {"a*b", "a*b"},
        {"Nơi sinh ra: Đồng Gió", "Đồng Gió"},
        {"Nơi sinh:Hang", "Hang"},
        {"  Nơi sinh ra:   x  ", "x"},
        {"Nơi sinh ra: Nơi sinh: y", "Nơi sinh: y"},
        {"Máy_Quay\t\n Thần   Thú", "Máy Quay Thần Thú"},
        {"__ _ ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qarn::pet::normalizePetOrigin(c.in), c.out) << c.in;
}

TEST(PetOrigins, FileLinesGiveIdsAndTextsAndBadLinesAreSkipped)
{
    // The id is the second field and the text the third, which needs a closing bar: the row for 12
    // has none and is dropped.
    const std::string text = "x|11|Nơi sinh ra: *12Rừng|a\n"
                             "x|12|only two bars\n"
                             "x|0|zero|a\n"
                             "x|abc|letters|a\n"
                             "x| +13tail|leading blank and sign|a\n"
                             "x|14|__ __|a\n"
                             "x|11|later wins|a|b\n"
                             "x|99999999999|too large|a\n"
                             "x|-5|negative|a";
    // " +13tail" reads as 13, since a leading blank, a sign and trailing letters are tolerated.
    // Zero, negative, non-numeric and too large ids are skipped, and so is 14, whose text is empty
    // after cleaning. For the repeated 11 the later row replaces the earlier one.
    const std::map<int, std::string> expected = {{11, "later wins"}, {13, "leading blank and sign"}};
    EXPECT_EQ(qarn::pet::parsePetOrigins(text), expected);
}

TEST(PetOrigins, TheShippedFileNamesEveryPetOfTheDataSet)
{
    std::ifstream file(qarn::test::sourceDir() + "/content/config/illustration_template.txt");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    const auto table = qarn::pet::parsePetOrigins(text.str());
    std::ifstream pets(qarn::test::sourceDir() + "/content/gamedata/pets.json");
    std::string line;
    // A set, because several lines may carry the same template id and each needs checking once.
    std::set<int> templates;
    while (std::getline(pets, line)) {
        // The data is scanned as text, taking the first id on each line. The key with its quotes
        // and colon is 16 characters long, so `at + 16` is where the number begins; `stoi` skips
        // blanks before it and stops at the comma after it.
        const size_t at = line.find("\"petTemplateId\":");
        if (at != std::string::npos)
            templates.insert(std::stoi(line.substr(at + 16)));
    }
    // Without this a missing data file or a changed key would leave the set empty, and the loop
    // would pass without checking anything.
    ASSERT_FALSE(templates.empty());
    for (int id : templates)
        EXPECT_FALSE(table.count(id) == 0 || table.at(id).empty()) << id;
}

TEST(PetScreenRules, StoragePriceStepsEveryTenSlotsPastFifty)
{
    // Up to 50 slots the price is 100; past that, each ten slots begun add 100. So 51 and 60 both
    // cost 200, while 61 starts the next ten at 300. The pairs sit on both sides of each step.
    const std::pair<int32_t, int64_t> prices[] = {{0, 100},  {41, 100}, {50, 100}, {51, 200},
                                                  {60, 200}, {61, 300}, {70, 300}, {71, 400}};
    for (const auto& [slots, price] : prices)
        EXPECT_EQ(PetDialog::storageExpansionPrice(slots), price) << slots;
}

TEST(PetScreenRules, ImagesByRankLetterElementAndCategory)
{
    // The letters are matched exactly: an empty rank and a lower-case "s" fall back to the images
    // of "D".
    const struct {
        const char* rank;
        const char* badge;
        const char* frame;
    } ranks[] = {{"C", "img2076", "img90022"}, {"B", "img2077", "img90023"},  {"A", "img2078", "img90024"},
                 {"S", "img2079", "img90025"}, {"SS", "img2080", "img90026"}, {"SSS", "img2081", "img90027"},
                 {"D", "img2075", "img90021"}, {"", "img2075", "img90021"},   {"s", "img2075", "img90021"}};
    for (const auto& r : ranks) {
        EXPECT_EQ(PetDialog::rankBadge(r.rank), r.badge) << r.rank;
        EXPECT_EQ(PetDialog::skillFrame(r.rank), r.frame) << r.rank;
    }
    // Ids outside 1 to 4 take the badge of element 2, not that of the first.
    const std::pair<int, const char*> elements[] = {{1, "img7347"}, {2, "img7348"}, {3, "img7349"},
                                                    {4, "img7350"}, {0, "img7348"}, {5, "img7348"}};
    for (const auto& [id, badge] : elements)
        EXPECT_EQ(PetDialog::elementBadge(id), badge) << id;
    // An unknown category, here 4, falls back to the frame of category 1.
    const std::pair<int, const char*> categories[] = {{1, "img2047"}, {2, "img2048"}, {3, "img2049"}, {4, "img2047"}};
    for (const auto& [category, frame] : categories)
        EXPECT_EQ(PetDialog::passiveSkillFrame(category), frame) << category;
    // A negative icon id is turned into 0, so the path never contains a minus sign.
    EXPECT_EQ(PetDialog::iconPath(-3), "/assets/icons/0.bin");
    EXPECT_EQ(PetDialog::formatInt("%lld", 12345678901LL), "12345678901");
    // A template longer than any buffer stays whole, and a 64-bit number given to "%d" prints whole
    // rather than as its low 32 bits ("Kỹ năng 705032704").
    EXPECT_EQ(PetDialog::formatInt(std::string(120, 'x').append("%lld").c_str(), 1), std::string(120, 'x') + "1");
    namespace vi = qarn::localization::vi;
    // The argument is beyond the 32-bit range, so this fails if the value is narrowed anywhere on
    // the way into the text.
    EXPECT_EQ(PetDialog::formatInt(qarn::localization::localVi[vi::kPetSkillFallbackName], 5'000'000'000LL),
              "Kỹ năng 5000000000");
    EXPECT_EQ(PetDialog::formatInt(qarn::localization::localVi[vi::kPetLevelLine], -7), "Cấp: -7");
}

} // namespace
