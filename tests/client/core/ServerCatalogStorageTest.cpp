/*
 * Tests the stored server catalogue and the feature gates answered from it. A saved catalogue goes
 * into memory and into an encrypted file under the data root; setting the root again drops the
 * memory copy, so the next question reads the file. featureAccess looks a key up in the parsed
 * definitions and uses the caller's fallback values when there is no usable catalogue. The store
 * is one shared instance, so the fixture points it at the test's own root and detaches it
 * afterwards.
 */
#include "StateFileFixture.h"

#include <cstring>

#include "HostileJson.h"
#include "core/ServerCatalogStorage.h"
#include "testing/LogCapture.h"

namespace qarn::server {
namespace {

using qarn::testing::Bytes;

// The version also goes into the hash, so two catalogues with the same JSON still differ. Version
// 0 gives one that save refuses.
ServerCatalogCache catalogWith(const std::string& json, int64_t version = 42)
{
    ServerCatalogCache catalog;
    catalog.schemaVersion = 3;
    catalog.catalogVersion = version;
    catalog.hash = "h-" + std::to_string(version);
    catalog.serverBaseUrl = "https://game.example";
    catalog.catalogJson = json;
    return catalog;
}

class ServerCatalogStorageTest : public qarn::testing::StateFileFixture {
protected:
    void SetUp() override
    {
        StateFileFixture::SetUp();
        storage().setDataRoot(root);
        path = root + "vyq_server.bin";
    }
    void TearDown() override
    {
        // Detached before the base teardown, so the shared instance no longer points at this
        // test's root.
        storage().setDataRoot("");
        StateFileFixture::TearDown();
    }
    static ServerCatalogStorage& storage() { return ServerCatalogStorage::instance(); }
    // A fresh run of the client: the catalogue is read from the file again.
    void restart() { storage().setDataRoot(root); }

    std::string path;
};

TEST_F(ServerCatalogStorageTest, SavedCatalogueSurvivesARestart)
{
    const ServerCatalogCache saved = catalogWith(R"({"features":[]})");
    ASSERT_TRUE(storage().save(saved));
    const Bytes file = readBytes(path);
    // Besides the three strings the payload has 24 bytes. Here that is 24 + 4 + 20 + 15 = 63, and
    // with the 56 bytes in front of it the file has 119.
    const size_t n = 24 + saved.hash.size() + saved.serverBaseUrl.size() + saved.catalogJson.size();
    ASSERT_EQ(file.size(), 56 + n);
    // The magic comes first, then format version 2 and zero bytes; the payload length follows at
    // offset 8 in little-endian order.
    EXPECT_EQ(std::memcmp(file.data(), "QRNS\x02\0\0\0", 8), 0);
    EXPECT_EQ(cocos2d::ext::readLe32(file.data() + 8), n);
    EXPECT_EQ(std::search(file.begin(), file.end(), saved.serverBaseUrl.begin(), saved.serverBaseUrl.end()), file.end())
        << "the payload is encrypted";

    // Without this, load could answer from memory and the file would go untested.
    restart();
    ServerCatalogCache loaded;
    ASSERT_TRUE(storage().load(&loaded));
    EXPECT_EQ(loaded.schemaVersion, 3);
    EXPECT_EQ(loaded.catalogVersion, 42);
    EXPECT_EQ(loaded.hash, saved.hash);
    EXPECT_EQ(loaded.serverBaseUrl, saved.serverBaseUrl);
    EXPECT_EQ(loaded.catalogJson, saved.catalogJson);
    EXPECT_FALSE(fileExists(path + ".part"));
}

TEST_F(ServerCatalogStorageTest, MetadataAnswersOnlyTheSameAddress)
{
    ASSERT_TRUE(storage().save(catalogWith("{}")));
    EXPECT_TRUE(storage().metadata("https://game.example").valid());
    EXPECT_EQ(storage().metadata("https://game.example").catalogVersion, 42);
    EXPECT_FALSE(storage().metadata("").valid());
    // The address is compared as text: a trailing slash already makes it another one.
    EXPECT_FALSE(storage().metadata("https://game.example/").valid());
}

TEST_F(ServerCatalogStorageTest, RefusedCatalogueChangesNothing)
{
    ASSERT_TRUE(storage().save(catalogWith("{}", 1)));
    const Bytes before = readBytes(path);
    ServerCatalogCache tooLong = catalogWith("{}", 2);
    // Both refusals, a hash of 129 characters and a version of 0, must come before memory or file
    // is touched: the last two checks still find version 1.
    tooLong.hash.assign(129, 'x');
    EXPECT_FALSE(storage().save(tooLong));
    ServerCatalogCache invalid = catalogWith("{}", 0);
    EXPECT_FALSE(storage().save(invalid));
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(storage().metadata("https://game.example").catalogVersion, 1);
}

TEST_F(ServerCatalogStorageTest, UnwritableRootKeepsTheCatalogueInMemory)
{
    // A regular file stands where a directory is needed, so creating the path below it fails
    // whatever the user's rights.
    writeBytes(root + "blocker", {1});
    storage().setDataRoot(root + "blocker/inner");
    cocos2d::testing::LogCapture log;
    EXPECT_FALSE(storage().save(catalogWith(R"({"features":[{"legacyFunctionId":1,"key":"mail",
        "implemented":true,"enabled":true}]})")));
    EXPECT_TRUE(
        log.contains("ServerCatalogStorage could not create data directory: " + root + "blocker/inner/vyq_server.bin"));
    EXPECT_EQ(storage().metadata("https://game.example").catalogVersion, 42);
    // Both fallback flags are false, so an open gate can only come from the catalogue in memory.
    EXPECT_TRUE(storage().featureAccess("mail", 1, 1, false, false).canOpen());
}

TEST_F(ServerCatalogStorageTest, FailedRenameKeepsTheOldFile)
{
    ASSERT_TRUE(storage().save(catalogWith("{}", 1)));
    const Bytes before = readBytes(path);
    failRenames();
    EXPECT_FALSE(storage().save(catalogWith("{}", 2)));
    EXPECT_EQ(readBytes(path), before);
    EXPECT_FALSE(fileExists(path + ".part"));
    EXPECT_EQ(storage().metadata("https://game.example").catalogVersion, 2) << "memory has it";
    // The empty function puts the real rename back; the restart then discards the version 2 held
    // in memory and reads version 1 from the file.
    core::LocalStateFile::setRenameFunction({});
    restart();
    EXPECT_EQ(storage().metadata("https://game.example").catalogVersion, 1);
}

// One way to spoil a saved file, given as a captureless lambda that edits the bytes, and whether
// the file must still be there after the failed load.
struct DamageCase {
    const char* name;
    void (*damage)(Bytes&);
    bool fileRemains;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class ServerCatalogDamageTable : public ServerCatalogStorageTest, public ::testing::WithParamInterface<DamageCase> { };

TEST_P(ServerCatalogDamageTable, DamagedFileGivesNoCatalogue)
{
    ASSERT_TRUE(storage().save(catalogWith("{}")));
    Bytes file = readBytes(path);
    GetParam().damage(file);
    writeBytes(path, file);
    // Forces a read of the damaged bytes; the intact catalogue is still in memory from the save.
    restart();
    ServerCatalogCache loaded;
    EXPECT_FALSE(storage().load(&loaded));
    EXPECT_FALSE(storage().metadata("https://game.example").valid());
    EXPECT_EQ(fileExists(path), GetParam().fileRemains);
    if (GetParam().fileRemains) {
        EXPECT_EQ(readBytes(path), file) << "left in place";
    }
}

// Byte 4 is the format version: the older 1, against the current 2, leads to deletion, while the
// newer 3 and the other kinds of damage leave the file alone. Byte 12 is in the header just after
// the length, byte 40 in the tag and the last byte in the payload, so one flipped bit in each
// region must be enough to refuse the file.
INSTANTIATE_TEST_SUITE_P(Catalogue, ServerCatalogDamageTable,
                         ::testing::Values(DamageCase{"older_version_is_deleted", [](Bytes& f) { f[4] = 1; }, false},
                                           DamageCase{"newer_version_is_kept", [](Bytes& f) { f[4] = 3; }, true},
                                           DamageCase{"extra_byte", [](Bytes& f) { f.push_back(0); }, true},
                                           DamageCase{"wrong_tag", [](Bytes& f) { f[40] ^= 1; }, true},
                                           DamageCase{"changed_header", [](Bytes& f) { f[12] ^= 1; }, true},
                                           DamageCase{"changed_payload", [](Bytes& f) { f.back() ^= 1; }, true},
                                           DamageCase{"reserved_bytes", [](Bytes& f) { f[6] = 1; }, true},
                                           DamageCase{"payload_too_short",
                                                      [](Bytes& f) {
                                                          // One byte less than the 24 that a payload has
                                                          // without its strings. The length field is rewritten
                                                          // to match, so the file is not refused merely for a
                                                          // wrong size.
                                                          f.resize(56 + 23);
                                                          f[8] = 23;
                                                          f[9] = 0;
                                                      },
                                                      true},
                                           DamageCase{"foreign_magic", [](Bytes& f) { f[3] = 'X'; }, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Feature gates: one catalogue, many questions.
const char* const GateCatalogue = R"({"features":[
  {"legacyFunctionId":10,"key":"arena","name":"Arena","message":"Lv 12","unlockLevel":12,
   "implemented":true,"enabled":true,"sortOrder":5,"iconAsset":"icons/arena"},
  {"legacyFunctionId":11,"key":"arena","unlockLevel":1,"implemented":false,"enabled":false,
   "sortOrder":9},
  {"legacyFunctionId":20,"key":"clan","unlockLevel":24,"implemented":true,"enabled":true,
   "parentLegacyFunctionId":10,"sortOrder":5},
  {"legacyFunctionId":21,"key":"clanwar","unlockLevel":5,"implemented":true,"enabled":true,
   "parentLegacyFunctionId":20},
  {"legacyFunctionId":30,"key":"orphan","unlockLevel":1,"implemented":true,"enabled":true,
   "parentLegacyFunctionId":99},
  {"legacyFunctionId":40,"key":"tie","name":"first","sortOrder":1,"implemented":true,
   "enabled":true},
  {"legacyFunctionId":41,"key":"tie","name":"second","sortOrder":1},
  {"legacyFunctionId":50,"key":"off","implemented":true,"enabled":false},
  {"legacyFunctionId":0,"key":"dropped","implemented":true,"enabled":true},
  {"legacyFunctionId":60,"key":"","implemented":true,"enabled":true},
  "not an object",
  {"legacyFunctionId":70,"key":"low","unlockLevel":-5,"implemented":true,"enabled":true},
  {"legacyFunctionId":22,"key":"deep","implemented":true,"enabled":true,
   "parentLegacyFunctionId":23,"sortOrder":20},
  {"legacyFunctionId":23,"key":"mid","parentLegacyFunctionId":24,"sortOrder":20},
  {"legacyFunctionId":24,"key":"top","unlockLevel":50,"sortOrder":20}
]})";

// One question to GateCatalogue and its answer. found, levelReached and canOpen are checked apart,
// because a gate can be known and reached and still be closed.
struct GateCase {
    const char* name;
    const char* key;
    int level;
    int fallbackLevel;
    bool found;
    bool levelReached;
    bool canOpen;
    int unlockLevel;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class FeatureGateTable : public ServerCatalogStorageTest, public ::testing::WithParamInterface<GateCase> { };

TEST_P(FeatureGateTable, Answers)
{
    ASSERT_TRUE(storage().save(catalogWith(GateCatalogue)));
    const GateCase& c = GetParam();
    // Both fallback flags are true, so a closed result shows that a loaded catalogue overrules
    // them, even for a key it does not have.
    const ServerFeatureAccess access = storage().featureAccess(c.key, c.level, c.fallbackLevel, true, true);
    EXPECT_TRUE(access.catalogLoaded);
    EXPECT_EQ(access.found, c.found);
    EXPECT_EQ(access.levelReached, c.levelReached);
    EXPECT_EQ(access.canOpen(), c.canOpen);
    EXPECT_EQ(access.unlockLevel, c.unlockLevel);
}

// A gate is reached when the level meets both its own unlock level and its parent's. clanwar opens
// at 5 but its parent clan at 24, so level 5 is held back; deep asks mid, which defaults to 1, and
// not mid's parent top with 50. A parent id absent from the catalogue, 99 for orphan, is never
// reached. Two definitions share the key arena; sort order 5 wins over 9, so the open one answers.
// A key without a definition is closed and reports the caller's level, 7 in one row.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, FeatureGateTable,
    ::testing::Values(GateCase{"level_equal_is_reached", "arena", 12, 1, true, true, true, 12},
                      GateCase{"level_below", "arena", 11, 1, true, false, false, 12},
                      GateCase{"missing_key_is_closed", "mail", 99, 1, false, false, false, 1},
                      GateCase{"missing_key_keeps_fallback_level", "mail", 99, 7, false, false, false, 7},
                      GateCase{"dropped_definitions_are_missing", "dropped", 99, 1, false, false, false, 1},
                      GateCase{"parent_level_reached", "clan", 24, 1, true, true, true, 24},
                      GateCase{"parent_level_holds_back", "clanwar", 5, 1, true, false, false, 5},
                      GateCase{"parent_only_one_step", "deep", 1, 1, true, true, true, 1},
                      GateCase{"parent_missing_never_reached", "orphan", 99, 1, true, false, false, 1},
                      GateCase{"not_enabled", "off", 5, 1, true, true, false, 1},
                      GateCase{"low_unlock_level_is_one", "low", 1, 1, true, true, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerCatalogStorageTest, ParentLevelHoldsAChildBack)
{
    // The child opens at 1 but its parent at 12.
    ASSERT_TRUE(storage().save(catalogWith(R"({"features":[
      {"legacyFunctionId":1,"key":"parent","unlockLevel":12},
      {"legacyFunctionId":2,"key":"child","unlockLevel":1,"parentLegacyFunctionId":1,
       "implemented":true,"enabled":true}]})")));
    EXPECT_FALSE(storage().featureAccess("child", 11, 1, true, true).levelReached);
    EXPECT_TRUE(storage().featureAccess("child", 12, 1, true, true).canOpen())
        << "only the parent's level counts, not its flags";
}

TEST_F(ServerCatalogStorageTest, TiesGoToTheLowerSortOrderThenTheArrayOrder)
{
    ASSERT_TRUE(storage().save(catalogWith(GateCatalogue)));
    const ServerFeatureAccess tie = storage().featureAccess("tie", 1, 1, false, false);
    EXPECT_EQ(tie.name, "first");
    EXPECT_TRUE(tie.canOpen());
    const ServerFeatureAccess arena = storage().featureAccess("arena", 12, 1, false, false);
    EXPECT_EQ(arena.name, "Arena");
    EXPECT_EQ(arena.message, "Lv 12");
    EXPECT_EQ(arena.iconAsset, "icons/arena");

    std::vector<ServerFeatureDefinition> features;
    ASSERT_TRUE(storage().loadFeatures(&features));
    std::vector<int32_t> ids;
    for (const auto& f : features)
        ids.push_back(f.legacyFunctionId);
    // Ordered by sortOrder with the array order kept among equals: 0 for 21, 30, 50 and 70, then
    // 1, 5, 9 and 20. The entries with id 0, with an empty key or that are no object are gone.
    const std::vector<int32_t> want = {21, 30, 50, 70, 40, 41, 10, 20, 11, 22, 23, 24};
    EXPECT_EQ(ids, want);
    EXPECT_TRUE(features[0].showInLevelUp);
    EXPECT_FALSE(features[2].implemented && features[2].enabled);
}

TEST_F(ServerCatalogStorageTest, WithoutACatalogueTheFallbacksDecide)
{
    // The caller's level and flags take the place of a definition: 12 reaches the fallback level
    // 12, and both flags are true.
    ServerFeatureAccess access = storage().featureAccess("arena", 12, 12, true, true);
    EXPECT_FALSE(access.catalogLoaded);
    EXPECT_TRUE(access.canOpen());
    access = storage().featureAccess("arena", 11, 12, true, true);
    EXPECT_FALSE(access.levelReached);
    EXPECT_EQ(access.unlockLevel, 12);
    // A fallback level below 1 is raised to 1, as an unlock level from the catalogue is.
    EXPECT_EQ(storage().featureAccess("x", 1, -3, true, false).unlockLevel, 1);

    // A catalogue that keeps no definition is no catalogue for the gates.
    ASSERT_TRUE(storage().save(catalogWith(R"({"features":[{"key":"arena"}]})")));
    EXPECT_FALSE(storage().featureAccess("arena", 12, 12, true, true).catalogLoaded);
    std::vector<ServerFeatureDefinition> features;
    EXPECT_FALSE(storage().loadFeatures(&features));
    // Only the gates ignore it; the catalogue itself was saved and keeps its metadata.
    EXPECT_TRUE(storage().metadata("https://game.example").valid());
}

// One definition's JSON and the values read from it. When kept is false the columns after it are
// not looked at.
struct DefinitionCase {
    const char* name;
    const char* json;
    bool kept;
    int32_t unlockLevel;
    int32_t sortOrder;
    bool showInLevelUp;
};
void PrintTo(const DefinitionCase& c, std::ostream* os) { *os << c.name; }

class FeatureDefinitionTable : public ::testing::TestWithParam<DefinitionCase> { };

TEST_P(FeatureDefinitionTable, Reads)
{
    const DefinitionCase& c = GetParam();
    std::vector<ServerFeatureDefinition> out;
    const std::string doc = std::string(R"({"features":[)") + c.json + "]}";
    EXPECT_EQ(ServerCatalogStorage::parseFeatures(doc, &out), c.kept);
    if (!c.kept)
        return;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].unlockLevel, c.unlockLevel);
    EXPECT_EQ(out[0].sortOrder, c.sortOrder);
    EXPECT_EQ(out[0].showInLevelUp, c.showInLevelUp);
}

// A wrong type or a number that does not fit gives the default, not an error: 3.5 and "2" become 1
// and 0, and 4294967296 becomes 0. 4294967295 still fits 32 unsigned bits, whose pattern read as
// int32_t is -1. An unlock level of 0 is raised to 1. The two dropped rows fail on their key or
// id.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, FeatureDefinitionTable,
    ::testing::Values(
        DefinitionCase{"defaults", R"({"legacyFunctionId":1,"key":"k"})", true, 1, 0, true},
        DefinitionCase{"unlock_zero", R"({"legacyFunctionId":1,"key":"k","unlockLevel":0})", true, 1, 0, true},
        DefinitionCase{"fraction_is_default", R"({"legacyFunctionId":1,"key":"k","unlockLevel":3.5,"sortOrder":"2"})",
                       true, 1, 0, true},
        DefinitionCase{"unsigned_keeps_bits", R"({"legacyFunctionId":1,"key":"k","sortOrder":4294967295})", true, 1, -1,
                       true},
        DefinitionCase{"too_large_is_default", R"({"legacyFunctionId":1,"key":"k","sortOrder":4294967296})", true, 1, 0,
                       true},
        DefinitionCase{"bool_only_from_bool", R"({"legacyFunctionId":1,"key":"k","showInLevelUp":0})", true, 1, 0,
                       true},
        DefinitionCase{"bool_false", R"({"legacyFunctionId":1,"key":"k","showInLevelUp":false})", true, 1, 0, false},
        DefinitionCase{"key_must_be_text", R"({"legacyFunctionId":1,"key":5})", false, 0, 0, false},
        DefinitionCase{"negative_id_dropped", R"({"legacyFunctionId":-1,"key":"k"})", false, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerCatalogDocument, BadDocumentsGiveNoFeatures)
{
    std::vector<ServerFeatureDefinition> out;
    // In turn: broken JSON, a root that is no object, features that is no array, and no features
    // at all.
    EXPECT_FALSE(ServerCatalogStorage::parseFeatures("{", &out));
    EXPECT_FALSE(ServerCatalogStorage::parseFeatures("[]", &out));
    EXPECT_FALSE(ServerCatalogStorage::parseFeatures(R"({"features":{}})", &out));
    EXPECT_FALSE(ServerCatalogStorage::parseFeatures(R"({"other":[]})", &out));
}

TEST_F(ServerCatalogStorageTest, GatesFollowANewCatalogue)
{
    ASSERT_TRUE(storage().save(
        catalogWith(R"({"features":[{"legacyFunctionId":1,"key":"mail","implemented":true,"enabled":true}]})", 1)));
    EXPECT_TRUE(storage().featureAccess("mail", 1, 1, false, false).canOpen());
    EXPECT_TRUE(storage().featureAccess("mail", 1, 1, false, false).canOpen()); // cached
    ASSERT_TRUE(
        storage().save(catalogWith(R"({"features":[{"legacyFunctionId":1,"key":"mail","implemented":false}]})", 2)));
    // The definitions parsed from the first catalogue must be dropped on save, or the gate would
    // stay open; the true fallbacks must not open it either.
    EXPECT_FALSE(storage().featureAccess("mail", 1, 1, true, true).canOpen());
}

TEST(ServerCatalogFeatures, CatalogueTextRefusesHostileText)
{
    // Sorts each text into three outcomes, so that a text which is accepted but yields something
    // else is not taken for a refusal.
    auto read = [](const std::string& text) {
        std::vector<ServerFeatureDefinition> features;
        if (!ServerCatalogStorage::parseFeatures(text, &features))
            return std::string("refused");
        return features.size() == 1 && features[0].key == "pet" ? std::string("ok") : std::string("misread");
    };
    qarn::test::expectRefusesHostileText("catalogue", R"({"features":[{"legacyFunctionId":1,"key":"pet"}]})", read,
                                         "refused");
}

} // namespace
} // namespace qarn::server
