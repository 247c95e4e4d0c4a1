// The application's feature registration against the lobby's keys. A key of qarn::lobby::feature
// has landed when its feature folder (client/features/<folder>, from the table below) is in the
// tree and its Register<Name>.cpp names the key (a library may land before the dialog it will
// register, as the ball machine's reveal scene before its dialog): once the app has registered its
// features, every landed key has a factory and no other key has one, and the lobby answers the
// opening of a key without one with "Tính năng đang hoàn thiện."
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "RegisteredFeatures.h"
#include "TestPaths.h"
#include "ToastText.h"
#include "lobby/FeatureDialogRegistry.h"

namespace lobbytest {
namespace {

constexpr const char* kInProgressNotice = "Tính năng đang hoàn thiện.";

// A lobby key, the feature folder that registers it, and how the lobby opens it.
struct KeyFeature {
    const char* key;
    const char* folder; // null: not a feature's (opened by client/ui)
    std::function<void(LobbyScene&)> open; // null: not opened here
};

void PrintTo(const KeyFeature& entry, std::ostream* out) { *out << entry.key; }

const std::vector<KeyFeature>& keyFeatures()
{
    static const std::vector<KeyFeature> table = {
        {"activities", "activity", [](LobbyScene& l) { l.openActivityDialog(); }},
        {"seven_day_event", "activity", [](LobbyScene& l) { l.openSevenDayEventDialog(); }},
        {"mail", "social", [](LobbyScene& l) { l.openMailDialog(); }},
        {"chat", "social", [](LobbyScene& l) { l.openChatDialog(); }},
        // Opened from the social popup's friends entry (the friends tests follow it).
        {"friends", "social", nullptr},
        {"inventory", "inventory", [](LobbyScene& l) { l.openInventoryDialog(); }},
        {"equipment_forge", "upgrading", [](LobbyScene& l) { l.openEquipmentForgeDialog(); }},
        {"pets", "pet", [](LobbyScene& l) { l.openPetDialog(); }},
        {"pet_handbook", "pet-details", [](LobbyScene& l) { l.openPetHandbookDialog(); }},
        {"pet_exchange", "pet-details", [](LobbyScene& l) { l.openPetExchangeDialog(); }},
        {"pet_formation", "pet-details", [](LobbyScene& l) { l.openPetFormationDialog(); }},
        {"ball_machine", "ball-machine", [](LobbyScene& l) { l.openBallMachineDialog(false); }},
        {"duck_incubator", "duck-incubator", [](LobbyScene& l) { l.openDuckIncubatorDialog(); }},
        {"challenge", "challenges", [](LobbyScene& l) { l.openChallengeDialog(); }},
        {"trial_tower", "challenges", [](LobbyScene& l) { l.openTrialTowerDialog(); }},
        {"treasure_hunt", "challenges", [](LobbyScene& l) { l.continueQuest("Treasure", ""); }},
        // Asks the gateway for its catalogue first; the launcher's tests follow it from there.
        {"shop", "shop", nullptr},
        {"top_up", "shop", [](LobbyScene& l) { l.openWalletDialog(); }},
        // Opened from the profile screen (its own test).
        {"vip", "shop", nullptr},
        {"leaderboard", "clan", [](LobbyScene& l) { l.openLeaderboardDialog(); }},
        {"clan", "clan", [](LobbyScene& l) { l.openClanListDialog(); }},
        {"arena", "arena", [](LobbyScene& l) { l.openArenaDialog(); }},
        // Opened by a tap on a map monument; the monument group's tests follow it.
        {"arena_monument", "arena", nullptr},
        {"guardian", "guardian", [](LobbyScene& l) { l.openGuardianDialog(); }},
        {"adventure", "adventure", [](LobbyScene& l) { l.openAdventure(false, false); }},
        {"stamina_purchase", nullptr, nullptr},
    };
    return table;
}

const KeyFeature* findKeyFeature(const std::string& key)
{
    for (const KeyFeature& entry : keyFeatures())
        if (key == entry.key)
            return &entry;
    return nullptr;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LobbyKey {
    std::string constant; // "kBallMachine"
    std::string key; // "ball_machine"
};

// qarn::lobby::feature::k*, read from the header so a new key cannot be missed here.
std::vector<LobbyKey> lobbyKeys()
{
    const std::string source = fileText(qarn::test::sourceDir() + "/client/lobby/FeatureDialogRegistry.h");
    const std::regex constant(R"re(inline constexpr const char\* (k\w+) = "([^"]+)";)re");
    std::vector<LobbyKey> keys;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), constant); it != std::sregex_iterator(); ++it)
        keys.push_back({(*it)[1], (*it)[2]});
    return keys;
}

// The folder is in the tree and one of its Register*.cpp names the key, by its constant or its text.
bool featureLanded(const KeyFeature& entry, const LobbyKey& key)
{
    if (!entry.folder)
        return false;
    const std::filesystem::path folder = qarn::test::sourceDir() + "/client/features/" + entry.folder;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = file.path().filename().string();
        if (name.rfind("Register", 0) != 0 || file.path().extension() != ".cpp")
            continue;
        const std::string text = fileText(file.path());
        if (text.find("feature::" + key.constant) != std::string::npos ||
            text.find('"' + key.key + '"') != std::string::npos)
            return true;
    }
    return false;
}

bool hasFactory(const std::string& key)
{
    const auto& registry = qarn::lobby::FeatureDialogRegistry::instance();
    return registry.hasDialog(key) || registry.hasScene(key);
}

class FeatureRegistration : public LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        features.emplace();
    }
    void TearDown() override
    {
        features.reset();
        LobbyTest::TearDown();
    }
    std::optional<qarn::test::RegisteredFeatures> features;
};

TEST_F(FeatureRegistration, EveryLandedLobbyKeyHasAFactoryAndNoOtherHasOne)
{
    const std::vector<LobbyKey> keys = lobbyKeys();
    ASSERT_GE(keys.size(), 20u) << "the keys of qarn::lobby::feature were not found in FeatureDialogRegistry.h";
    for (const LobbyKey& key : keys) {
        SCOPED_TRACE(key.key);
        const KeyFeature* entry = findKeyFeature(key.key);
        ASSERT_NE(entry, nullptr) << "a new lobby key: give it its feature folder in keyFeatures()";
        if (featureLanded(*entry, key)) {
            EXPECT_TRUE(hasFactory(key.key))
                << "client/features/" << entry->folder << " names it but registers nothing";
        } else if (entry->folder) {
            EXPECT_FALSE(hasFactory(key.key)) << "registered, but not by client/features/" << entry->folder
                                              << ": keyFeatures() names the wrong folder";
        }
    }
}

class FeatureNotLanded : public FeatureRegistration, public ::testing::WithParamInterface<KeyFeature> { };

TEST_P(FeatureNotLanded, TheLobbySaysItIsInProgress)
{
    const KeyFeature& entry = GetParam();
    if (hasFactory(entry.key))
        GTEST_SKIP() << "client/features/" << entry.folder << " has landed; its own tests open it";
    auto profile = profileOf(301);
    profile.level = 60;
    profile.pets.resize(1);
    LobbyScene* lobby = enterLobby(profile);
    ASSERT_NE(lobby, nullptr);
    entry.open(*lobby);
    EXPECT_EQ(qarn::test::toastText(lobby), kInProgressNotice);
    EXPECT_EQ(harness->director()->getRunningScene(), lobby);

    // The notice came from the missing factory, not from a gate before it: with one, it is asked.
    int asked = 0;
    auto& registry = qarn::lobby::FeatureDialogRegistry::instance();
    registry.registerDialog(entry.key, [&asked](const qarn::lobby::FeatureDialogContext&) {
        ++asked;
        return static_cast<qarn::lobby::FeatureDialog*>(nullptr);
    });
    registry.registerScene(entry.key, [&asked](const qarn::network::CharacterProfile&, bool, bool) {
        ++asked;
        return static_cast<cocos2d::Scene*>(nullptr);
    });
    entry.open(*lobby);
    EXPECT_EQ(asked, 1);
}

std::vector<KeyFeature> featureKeys()
{
    std::vector<KeyFeature> keys;
    for (const KeyFeature& entry : keyFeatures())
        if (entry.folder && entry.open)
            keys.push_back(entry);
    return keys;
}

INSTANTIATE_TEST_SUITE_P(Keys, FeatureNotLanded, ::testing::ValuesIn(featureKeys()),
                         [](const ::testing::TestParamInfo<KeyFeature>& info) { return std::string(info.param.key); });

} // namespace
} // namespace lobbytest
