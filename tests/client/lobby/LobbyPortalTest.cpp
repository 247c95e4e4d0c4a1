/*
 * Checks what a tap on a lobby portal does for a given player level and feature catalogue. Each
 * row saves its catalogue, if it has one, before the lobby is created, then replaces the feature
 * openers with lambdas that write down what was opened. After the tap and one frame, both the
 * toast and the record are compared, so a portal that opened and complained at once would fail as
 * well.
 */
#include <string>

#include "LobbyFixture.h"
#include "ToastText.h"

namespace lobbytest {
namespace {

struct PortalCase {
    const char* name;
    const char* target;
    int level;
    const char* catalogueFeatures; // null: no catalogue cached
    std::string toast; // empty: no toast
    std::string opened; // "ball-machine:0", "quest:Alchemy:" or empty
};

class LobbyPortal : public LobbyTest, public ::testing::WithParamInterface<PortalCase> { };

TEST_P(LobbyPortal, OpensWhatTheGateAllowsAndSaysWhyNot)
{
    const PortalCase& c = GetParam();
    if (c.catalogueFeatures) {
        qarn::server::ServerCatalogCache catalog;
        catalog.schemaVersion = 1;
        catalog.catalogVersion = 2;
        catalog.hash = "h";
        catalog.serverBaseUrl = "http://127.0.0.1:1";
        // The row holds just the feature array; it is wrapped here into the object that the
        // catalogue stores as JSON text.
        catalog.catalogJson = std::string("{\"features\":") + c.catalogueFeatures + "}";
        ASSERT_TRUE(qarn::server::ServerCatalogStorage::instance().save(catalog));
    }
    auto profile = profileOf(81);
    profile.level = c.level;
    LobbyScene* lobby = enterLobby(profile);
    ASSERT_NE(lobby, nullptr);
    std::string opened;
    // The openers keep a reference to `opened`, which therefore has to outlive the tap and the
    // step below. The flag prints as 0 or 1, so "ball-machine:0" means not from the handbook;
    // empty params leave "quest:Alchemy:" with its last colon.
    lobby->setFeatureOpeners(
        [&](bool fromHandbook) { opened = "ball-machine:" + std::to_string(fromHandbook); },
        [&](const std::string& action, const std::string& params) { opened = "quest:" + action + ":" + params; });
    lobby->handlePortalTap(c.target);
    harness->step();
    EXPECT_EQ(qarn::test::toastText(lobby), c.toast);
    EXPECT_EQ(opened, c.opened);
}

constexpr const char* kPortalGardenOn =
    R"([{"legacyFunctionId":7,"key":"garden","unlockLevel":1,"implemented":true,"enabled":true}])";
constexpr const char* kPortalTowerWithMessage =
    R"([{"legacyFunctionId":7,"key":"trial_tower","unlockLevel":20,"implemented":true,"enabled":true,"message":"Tháp mở ở cấp 20"}])";
constexpr const char* kPortalTowerOff =
    R"([{"legacyFunctionId":7,"key":"trial_tower","unlockLevel":1,"implemented":true,"enabled":false}])";
// Same function id as the tower rows but another key. The tower stays pending with it, so an entry
// is matched by key and not by id.
constexpr const char* kPortalOther =
    R"([{"legacyFunctionId":7,"key":"alchemy","unlockLevel":1,"implemented":true,"enabled":true}])";

// The level rows sit on the edges: without a catalogue the tower refuses level 10 and opens at
// exactly 18, and alchemy refuses 13 and opens at 14. A catalogue message replaces the built-in
// level text. The garden stays pending even when its entry is implemented, enabled and unlocked
// from level 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyPortal,
    ::testing::Values(
        PortalCase{"gardenAlwaysPending", "Garden", 30, kPortalGardenOn, "Tính năng đang hoàn thiện.", ""},
        PortalCase{"unknownPending", "Moon", 30, nullptr, "Tính năng đang hoàn thiện.", ""},
        PortalCase{"towerLockedByFallback", "TrialTower", 10, nullptr, "Cấp 18 mở chức năng này.", ""},
        PortalCase{"towerLockedWithMessage", "TrialTower", 10, kPortalTowerWithMessage, "Tháp mở ở cấp 20", ""},
        PortalCase{"towerNotInCatalogue", "TrialTower", 30, kPortalOther, "Tính năng đang hoàn thiện.", ""},
        PortalCase{"towerDisabled", "TrialTower", 30, kPortalTowerOff, "Tính năng đang hoàn thiện.", ""},
        PortalCase{"towerOpen", "TrialTower", 18, nullptr, "", "quest:TrialTower:"},
        PortalCase{"ballMachineOpens", "BallMachine", 1, nullptr, "", "ball-machine:0"},
        PortalCase{"alchemyLocked", "Alchemy", 13, nullptr, "Cấp 14 mở chức năng này.", ""},
        PortalCase{"alchemyOpens", "Alchemy", 14, kPortalOther, "", "quest:Alchemy:"}),
    [](const ::testing::TestParamInfo<PortalCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lobbytest
