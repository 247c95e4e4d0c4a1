// A feature reads its own named entries of the text table: an entry named for one feature
// (kLeaderboard..., kInventory...) is read only by that feature's folder, so retuning its wording
// changes no other screen. Texts several features show alike are entries named for that use
// (kStat..., kEquipmentOwner..., kRankingLevelFormat), which any feature may read.
#include "TestPaths.h"
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace featureentriestest {
namespace {

struct EntryOwner {
    const char* prefix;
    std::set<std::string> folders; // under client/features
};

// The name prefixes that name a feature, and the folders whose entries they are.
const std::vector<EntryOwner>& entryOwners()
{
    static const std::vector<EntryOwner> owners = {
        {"kActivity", {"activity"}},       {"kSevenDay", {"activity"}},        {"kItemSources", {"adventure"}},
        {"kArena", {"arena"}},             {"kMonument", {"arena"}},           {"kBallMachine", {"ball-machine"}},
        {"kChallenge", {"challenges"}},    {"kTrialTower", {"challenges"}},    {"kTreasureHunt", {"challenges"}},
        {"kRobbery", {"challenges"}},      {"kClan", {"clan"}},                {"kLeaderboard", {"clan"}},
        {"kPersonalRanking", {"clan"}},    {"kDuck", {"duck-incubator"}},      {"kGuardian", {"guardian"}},
        {"kInventory", {"inventory"}},     {"kGemSocket", {"inventory"}},      {"kPet", {"pet", "pet-details"}},
        {"kShop", {"shop"}},               {"kWallet", {"shop"}},              {"kVip", {"shop"}},
        {"kFriend", {"social"}},           {"kChat", {"social"}},              {"kMail", {"social"}},
        {"kForge", {"upgrading"}},         {"kEnchant", {"upgrading"}},        {"kRefresh", {"upgrading"}},
    };
    return owners;
}

// Entries another feature reads because its screen shows that very entry.
struct SharedRead {
    const char* folder;
    const char* name;
};
const SharedRead kSharedReads[] = {
    // The handbook preview's loading line is the activities' loading entry.
    {"pet-details", "kActivityLoading"},
};

const EntryOwner* ownerOf(const std::string& name)
{
    const EntryOwner* best = nullptr;
    for (const EntryOwner& owner : entryOwners()) {
        const std::string prefix = owner.prefix;
        // "kPet" owns kPetDetails but not kPetrol: the prefix ends where a word does.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            !std::islower(static_cast<unsigned char>(name[prefix.size()])) &&
            (best == nullptr || prefix.size() > std::string(best->prefix).size()))
            best = &owner;
    }
    return best;
}

bool sharedRead(const std::string& folder, const std::string& name)
{
    for (const SharedRead& read : kSharedReads)
        if (folder == read.folder && name == read.name)
            return true;
    return false;
}

TEST(FeatureEntries, OwnersAreFeatureFolders)
{
    const std::filesystem::path features = qarn::test::sourceDir() + "/client/features";
    for (const EntryOwner& owner : entryOwners())
        for (const std::string& folder : owner.folders)
            EXPECT_TRUE(std::filesystem::is_directory(features / folder)) << owner.prefix << ": " << folder;
}

TEST(FeatureEntries, NoFeatureReadsAnotherFeaturesEntries)
{
    const std::filesystem::path features = qarn::test::sourceDir() + "/client/features";
    const std::regex read(R"(vi::(k[A-Z][A-Za-z0-9]*))");
    std::size_t reads = 0;
    for (const auto& folder : std::filesystem::directory_iterator(features)) {
        if (!folder.is_directory())
            continue;
        const std::string name = folder.path().filename().string();
        for (const auto& file : std::filesystem::recursive_directory_iterator(folder.path())) {
            const std::string extension = file.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(file.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), read); it != std::sregex_iterator(); ++it) {
                ++reads;
                const std::string entry = (*it)[1];
                const EntryOwner* owner = ownerOf(entry);
                if (owner != nullptr && owner->folders.count(name) == 0 && !sharedRead(name, entry))
                    ADD_FAILURE() << std::filesystem::relative(file.path(), features).string() << " reads " << entry
                                  << ", an entry of client/features/" << *owner->folders.begin()
                                  << ": give it an entry of its own, or name a shared one for the shared use";
            }
        }
    }
    // The scan saw the features' reads at all.
    EXPECT_GT(reads, 500u);
}

TEST(FeatureEntries, PrefixesEndWhereAWordDoes)
{
    const struct {
        const char* name;
        const char* owner; // null: no feature's
    } cases[] = {
        {"kPetDetails", "kPet"},
        {"kPetrol", nullptr},
        {"kTreasureHuntReceive", "kTreasureHunt"},
        {"kTreasureExpCaption", nullptr},
        {"kDuckNotEnoughCoins", "kDuck"},
        {"kDuck", nullptr},
        {"kEquipmentOwnerNone", nullptr},
        {"kRankingLevelFormat", nullptr},
    };
    for (const auto& row : cases) {
        const EntryOwner* owner = ownerOf(row.name);
        EXPECT_EQ(owner ? std::string(owner->prefix) : std::string("none"), row.owner ? row.owner : "none")
            << row.name;
    }
}

} // namespace
} // namespace featureentriestest
