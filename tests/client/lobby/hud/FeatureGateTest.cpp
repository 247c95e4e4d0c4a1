// The one gate of every HUD feature icon, with and without a cached server catalogue.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "core/ServerCatalogStorage.h"
#include "lobby/hud/HudFeatures.h"

namespace qarn::lobby {
namespace {

// Expected text when the gate refuses without a level or a message to show: an unimplemented slot,
// a disabled catalogue entry and an unlisted key share it.
const char* const kPending = "Tính năng đang hoàn thiện.";

// The entries are set against the slots' own data so that a case shows which source decided. The
// duck incubator opens at 11 by its slot but at 15 here, the announcement is unimplemented by its
// slot but implemented here, and pets is implemented but disabled. Shop and inventory are left out
// on purpose: the cases below need keys the catalogue does not list.
const char* const kCatalogue = R"({"features":[
  {"legacyFunctionId":1,"key":"announcement","unlockLevel":1,"implemented":true,"enabled":true},
  {"legacyFunctionId":2,"key":"duck_incubator","unlockLevel":15,"implemented":true,"enabled":true},
  {"legacyFunctionId":3,"key":"arena","unlockLevel":12,"message":"Đạt cấp 12 để vào.","implemented":true,
   "enabled":true},
  {"legacyFunctionId":4,"key":"pets","unlockLevel":1,"implemented":true,"enabled":false},
  {"legacyFunctionId":5,"key":"garden","unlockLevel":1,"implemented":true,"enabled":true},
  {"legacyFunctionId":6,"key":"clan","unlockLevel":1,"implemented":true,"enabled":true}
]})";

// One tap and its expected answer. With `catalogue` false nothing is saved, so the gate has to
// work from the slot alone. An expected launch goes with an empty notice.
struct GateCase {
    const char* name;
    bool catalogue;
    const char* key;
    int level;
    bool launch;
    const char* notice;
};
// GoogleTest finds this by argument lookup and prints the case name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class FeatureGateTable : public ::testing::TestWithParam<GateCase> {
protected:
    // The storage is a singleton that the gate reads by itself, so the data root has to point at
    // this test's directory before anything is saved or asked.
    void SetUp() override
    {
        storage().setDataRoot(dir.path);
        if (GetParam().catalogue) {
            server::ServerCatalogCache cache;
            cache.schemaVersion = 3;
            cache.catalogVersion = 7;
            cache.hash = "h-7";
            cache.serverBaseUrl = "https://game.example";
            cache.catalogJson = kCatalogue;
            ASSERT_TRUE(storage().save(cache));
        }
    }
    // Runs before the members are destroyed, so the singleton stops pointing at the directory
    // while `dir` still exists.
    void TearDown() override { storage().setDataRoot(""); }
    static server::ServerCatalogStorage& storage() { return server::ServerCatalogStorage::instance(); }

    TempDir dir;
};

TEST_P(FeatureGateTable, AnswersATap)
{
    const GateCase& c = GetParam();
    const HudFeatureSlot* slot = findHudFeatureSlot(c.key);
    // An assertion, not an expectation, because the slot is dereferenced next.
    ASSERT_NE(slot, nullptr);
    const FeatureTapAnswer answer = answerFeatureTap(*slot, c.level);
    EXPECT_EQ(answer.launch, c.launch);
    EXPECT_EQ(answer.notice, c.notice);
}

// The names become part of the test names, so they must be unique and hold just letters, digits
// and underscores. Levels are picked to leave one reason for an answer: pets at 40 is refused for
// being disabled, not for its level.
INSTANTIATE_TEST_SUITE_P(
    Taps, FeatureGateTable,
    ::testing::Values(
        // Without a catalogue the slot's own level and flag decide.
        GateCase{"locked_by_slot_level", false, "duck_incubator", 10, false, "Cấp 11 mở Ấp vịt con."},
        GateCase{"open_at_slot_level", false, "duck_incubator", 11, true, ""},
        GateCase{"announcement_unimplemented", false, "announcement", 50, false, kPending},
        GateCase{"garden_unimplemented", false, "garden", 30, false, kPending},
        GateCase{"shop_at_level_one", false, "shop", 1, true, ""},
        // The clan list's launcher has its own gate.
        GateCase{"clan_launches", false, "clan", 1, true, ""},
        GateCase{"alchemy_title_is_fixed", false, "alchemy", 13, false, "Cấp 14 mở Luyện kim."},
        // With one, the catalogue decides first; a key it does not list is closed.
        GateCase{"catalogue_opens_announcement", true, "announcement", 1, true, ""},
        GateCase{"catalogue_level_wins", true, "duck_incubator", 11, false, "Cấp 15 mở Ấp vịt con."},
        GateCase{"catalogue_message_wins", true, "arena", 5, false, "Đạt cấp 12 để vào."},
        GateCase{"catalogue_disabled", true, "pets", 40, false, kPending},
        GateCase{"catalogue_unlisted_closed", true, "inventory", 40, false, kPending},
        GateCase{"catalogue_garden_passes_gate", true, "garden", 1, true, ""},
        GateCase{"clan_launches_when_listed", true, "clan", 1, true, ""},
        GateCase{"shop_even_unlisted", true, "shop", 1, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys are joined with a space after each, so one comparison per region covers membership,
// order and count together. A slot added, moved or dropped fails here.
TEST(HudFeatureSlots, RegionsHoldTheirIconsInDisplayOrder)
{
    auto keys = [](HudRegion region) {
        std::string out;
        for (const HudFeatureSlot& s : hudFeatureSlots(region))
            out += s.key + " ";
        return out;
    };
    EXPECT_EQ(keys(HudRegion::Top), "top_up shop leaderboard announcement activities social seven_day_event ");
    EXPECT_EQ(keys(HudRegion::Left), "ball_machine duck_incubator equipment_forge garden ");
    EXPECT_EQ(keys(HudRegion::Right), "pets inventory guardian quest pet_formation alchemy ");
    EXPECT_EQ(keys(HudRegion::Bottom), "arena clan challenge adventure ");
    EXPECT_EQ(findHudFeatureSlot("alchemy")->iconSize, 108.f);
    EXPECT_EQ(findHudFeatureSlot("alchemy")->iconPath(), "/assets/imgs/img9434.bin");
    EXPECT_EQ(hudIconName(HudRegion::Right, "quest"), "lobby-right-action-quest");
    // An unknown key gives null, so callers have to check before they dereference.
    EXPECT_EQ(findHudFeatureSlot("nothing"), nullptr);
}

} // namespace
} // namespace qarn::lobby
