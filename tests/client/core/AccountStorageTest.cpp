/*
 * Checks the saved-login list through its file: what save, load and remove return, and which bytes
 * are left on disk. Helpers build the expected content by hand (magic, version, records, checksum)
 * and wrap it in the encrypted container, so the storage is compared with an independent
 * description of the format. The fixture points the shared AccountStorage at a test directory
 * before a test and clears that root afterwards. Two parameterized tables feed in older forms,
 * which must load, and damaged ones, which must be refused and later set aside by a save.
 */
#include "StateFileFixture.h"

#include <sys/stat.h>

#include "assets/LocalPrivateFile.h"
#include "core/AccountStorage.h"
#include "testing/LogCapture.h"

namespace qarn::account {
namespace {

using qarn::testing::Bytes;
using qarn::testing::withChecksum;

// Both lengths come first, then the bytes of both strings with no terminator. "bob" with an empty
// password takes 4 + 4 + 3 = 11 bytes.
void record(Bytes& b, const std::string& user, const std::string& pass)
{
    cocos2d::ext::appendLe32(b, static_cast<uint32_t>(user.size()));
    cocos2d::ext::appendLe32(b, static_cast<uint32_t>(pass.size()));
    b.insert(b.end(), user.begin(), user.end());
    b.insert(b.end(), pass.begin(), pass.end());
}

// The count is passed separately from the list so that the damage cases can write a header that
// disagrees with its records.
Bytes version2(const std::vector<SavedAccount>& accounts, uint32_t count)
{
    Bytes b = {'Q', 'R', 'N', 'C', 2, 0, 0, 0};
    cocos2d::ext::appendLe32(b, count);
    cocos2d::ext::appendLe32(b, 0);
    for (const auto& a : accounts)
        record(b, a.username, a.password);
    // The checksum goes on last because it covers all that was written before it.
    return withChecksum(b);
}

Bytes version2(const std::vector<SavedAccount>& accounts)
{
    return version2(accounts, static_cast<uint32_t>(accounts.size()));
}

// Version 1 has no count and holds a single login right after the 8-byte header. The three bytes
// after the version are nonzero here, so a reader that insists on zeros would fail the tests.
Bytes version1(const std::string& user, const std::string& pass)
{
    Bytes b = {'Q', 'R', 'N', 'C', 1, 9, 9, 9};
    record(b, user, pass);
    return withChecksum(b);
}

// The container as the client writes it: keyed by the file name, from the build's master key.
Bytes wrap(const Bytes& content)
{
    Bytes out;
    EXPECT_TRUE(assets::LocalPrivateFile::encrypt(content.data(), content.size(), "vyq_acc.bin", &out));
    return out;
}

// A release keyed the container by a per-install secret as well: "vyq_acc.bin#" and its hex.
const Bytes kInstallSecret(32, 0x5a);

// The purpose string is part of the key, so it must match to the letter: lowercase hex, high half
// of a byte first. 32 secret bytes add 64 characters to the 12 of the prefix.
Bytes wrapInstallKeyed(const Bytes& content)
{
    std::string purpose = "vyq_acc.bin#";
    static const char digits[] = "0123456789abcdef";
    for (uint8_t byte : kInstallSecret) {
        purpose.push_back(digits[byte >> 4]);
        purpose.push_back(digits[byte & 0x0F]);
    }
    Bytes out;
    EXPECT_TRUE(assets::LocalPrivateFile::encrypt(content.data(), content.size(), purpose, &out));
    return out;
}

std::vector<std::string> names(const std::vector<SavedAccount>& accounts)
{
    std::vector<std::string> out;
    for (const auto& a : accounts)
        out.push_back(a.username + "/" + a.password);
    return out;
}

class AccountStorageTest : public qarn::testing::StateFileFixture {
protected:
    void SetUp() override
    {
        StateFileFixture::SetUp();
        // The file names are appended directly, so root has to end with a separator.
        accounts().setDataRoot(root);
        path = root + "vyq_acc.bin";
        secretPath = root + "vyq_acc.key";
    }
    void TearDown() override
    {
        // The storage is one instance shared by the whole process; a root left in place would
        // carry over into the next test.
        accounts().setDataRoot("");
        StateFileFixture::TearDown();
    }
    static AccountStorage& accounts() { return AccountStorage::instance(); }

    // The result of load is ignored here, so a failed load shows up as an empty list. Tests that
    // care about the difference call load themselves.
    std::vector<std::string> loaded()
    {
        std::vector<SavedAccount> list;
        accounts().load(&list);
        return names(list);
    }

    // The plain content, opened as the file's own format says: purpose "vyq_acc.bin".
    Bytes content()
    {
        // Reads the file from disk rather than asking the storage, so a test sees what was really
        // written. A file still in plain form, or keyed with the install secret, makes this helper
        // fail.
        const Bytes file = readBytes(path);
        Bytes out;
        EXPECT_TRUE(assets::LocalPrivateFile::decrypt(file.data(), file.size(), "vyq_acc.bin", &out));
        return out;
    }

    static unsigned int modeOf(const std::string& file)
    {
        struct stat info { };
        // Keeps the nine permission bits and drops the file type. A file that can't be examined
        // gives 0, which never equals the expected 0600.
        return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }

    std::string path;
    std::string secretPath;
};

TEST_F(AccountStorageTest, SaveWritesVersion2ByteForByte)
{
    ASSERT_TRUE(accounts().save({"alice", "pw1"}));
    ASSERT_TRUE(accounts().save({"bob", ""}));
    // The newest login comes first, and an empty password is allowed.
    EXPECT_EQ(content(), version2({{"bob", ""}, {"alice", "pw1"}}));
    EXPECT_EQ(loaded(), (std::vector<std::string>{"bob/", "alice/pw1"}));
}

// The file stands alone: nothing beside it is needed to read it back, so nothing beside it can
// be lost.
TEST_F(AccountStorageTest, FileIsKeyedFromTheBuildKeyAlone)
{
    ASSERT_TRUE(accounts().save({"alice", "secret-password"}));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_FALSE(fileExists(secretPath));
    EXPECT_EQ(content(), version2({{"alice", "secret-password"}}));
    std::vector<std::string> files;
    // Listing the whole directory also catches leftovers nobody thought to name, such as a
    // temporary file from the save.
    for (const auto& entry : std::filesystem::directory_iterator(root))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"vyq_acc.bin"});
}

TEST_F(AccountStorageTest, SameLoginIgnoresOnlyAsciiCase)
{
    ASSERT_TRUE(accounts().save({"Alice", "1"}));
    ASSERT_TRUE(accounts().save({"carol", "2"}));
    // Replaces "Alice" instead of adding a third login: the new spelling and password are kept,
    // and the entry moves to the front.
    ASSERT_TRUE(accounts().save({"aLICE", "3"}));
    EXPECT_EQ(loaded(), (std::vector<std::string>{"aLICE/3", "carol/2"}));

    ASSERT_TRUE(accounts().save({"\xC3\x89va", "4"})); // "Éva"
    ASSERT_TRUE(accounts().save({"\xC3\xA9va", "5"})); // "éva": another login
    // The two names differ in one byte outside ASCII (0x89 and 0xA9), so both are added to the two
    // logins already there.
    EXPECT_EQ(loaded().size(), 4u);

    ASSERT_TRUE(accounts().save({"carol", "2"})); // already known: moves to the front
    EXPECT_EQ(loaded().front(), "carol/2");
    EXPECT_EQ(loaded().size(), 4u);
}

TEST_F(AccountStorageTest, RemoveDeletesOnlyKnownLogins)
{
    EXPECT_FALSE(accounts().remove("alice")) << "no file";
    ASSERT_TRUE(accounts().save({"alice", "1"}));
    ASSERT_TRUE(accounts().save({"bob", "2"}));
    const Bytes before = readBytes(path);
    EXPECT_FALSE(accounts().remove("nobody"));
    EXPECT_FALSE(accounts().remove(""));
    // Compares the raw file, not the decrypted list, so this also holds the storage to leaving the
    // file alone when nothing was removed.
    EXPECT_EQ(readBytes(path), before) << "untouched";
    // The match ignores ASCII case here just as it does in save.
    EXPECT_TRUE(accounts().remove("ALICE"));
    EXPECT_EQ(loaded(), (std::vector<std::string>{"bob/2"}));
}

TEST_F(AccountStorageTest, RefusesBadLogins)
{
    EXPECT_FALSE(accounts().save({"", "x"}));
    EXPECT_FALSE(accounts().save({std::string(4097, 'u'), "x"}));
    EXPECT_FALSE(accounts().save({"u", std::string(4097, 'p')}));
    // The refusals above must come before anything is written, or a bad first login would leave a
    // file behind.
    EXPECT_FALSE(fileExists(path));
    // 4096 bytes is the longest name and password accepted; the cases above are one byte over.
    ASSERT_TRUE(accounts().save({std::string(4096, 'u'), std::string(4096, 'p')}));

    std::vector<SavedAccount> many(4097, SavedAccount{"u", ""});
    EXPECT_FALSE(accounts().persist(many));
}

struct LegacyCase {
    const char* name;
    // A function rather than ready bytes, so the content is built inside the running test and a
    // failed EXPECT in wrapInstallKeyed is reported there.
    Bytes (*file)();
};
// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const LegacyCase& c, std::ostream* os) { *os << c.name; }

class AccountLegacyTable : public AccountStorageTest, public ::testing::WithParamInterface<LegacyCase> { };

TEST_P(AccountLegacyTable, IsReadOnceAndStoredInTheUsualForm)
{
    writeBytes(path, GetParam().file());
    // The secret is written for the plain cases too, to show that loading them does not delete it.
    writeBytes(secretPath, kInstallSecret);
    std::vector<SavedAccount> list;
    ASSERT_TRUE(accounts().load(&list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"old/pw"}));
    // Loading alone has already rewritten the file as version 2 in the usual container.
    EXPECT_EQ(content(), version2({{"old", "pw"}}));
    // The case name decides what is expected, so a new case that uses the install secret must
    // start with "install_keyed".
    const bool installKeyed = std::string(GetParam().name).rfind("install_keyed", 0) == 0;
    EXPECT_EQ(fileExists(secretPath), !installKeyed) << "only the secret of a rewritten file goes";
    EXPECT_EQ(loaded(), (std::vector<std::string>{"old/pw"}));
}

TEST_F(AccountStorageTest, WrappedVersion1IsReadAndLeftAsItIs)
{
    const Bytes file = wrap(version1("old", "pw"));
    writeBytes(path, file);
    EXPECT_EQ(loaded(), (std::vector<std::string>{"old/pw"}));
    // Version 1 inside the current container is readable without the secret, so loading has no
    // need to write.
    EXPECT_EQ(readBytes(path), file);
}

TEST_F(AccountStorageTest, InstallKeyedFileIsKeptWhileItCannotBeRewritten)
{
    writeBytes(path, wrapInstallKeyed(version2({{"old", "pw"}})));
    writeBytes(secretPath, kInstallSecret);
    // The load still returns the login although the rewrite fails. Deleting the secret before the
    // new file is in place would leave a file that can't be opened.
    failRenames();
    EXPECT_EQ(loaded(), (std::vector<std::string>{"old/pw"}));
    EXPECT_TRUE(fileExists(secretPath)) << "still needed to read the file";
    // An empty function brings back the normal rename, and the next load then completes the
    // conversion.
    core::LocalStateFile::setRenameFunction({});
    EXPECT_EQ(loaded(), (std::vector<std::string>{"old/pw"}));
    EXPECT_FALSE(fileExists(secretPath));
    EXPECT_EQ(content(), version2({{"old", "pw"}}));
}

INSTANTIATE_TEST_SUITE_P(Accounts, AccountLegacyTable,
                         ::testing::Values(LegacyCase{"plain_version1", [] { return version1("old", "pw"); }},
                                           LegacyCase{"plain_version2",
                                                      [] {
                                                          return version2({{"old", "pw"}});
                                                      }},
                                           LegacyCase{"install_keyed_version1",
                                                      [] { return wrapInstallKeyed(version1("old", "pw")); }},
                                           LegacyCase{"install_keyed_version2",
                                                      [] {
                                                          return wrapInstallKeyed(version2({{"old", "pw"}}));
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    Bytes (*content)();
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class AccountDamageTable : public AccountStorageTest, public ::testing::WithParamInterface<DamageCase> { };

TEST_P(AccountDamageTable, LoadFailsAndSaveSetsTheFileAside)
{
    const Bytes damaged = GetParam().content();
    writeBytes(path, damaged);
    // Starts with an entry so that a load which fails without clearing the list is noticed.
    std::vector<SavedAccount> list = {{"stale", ""}};
    EXPECT_FALSE(accounts().load(&list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(readBytes(path), damaged) << "reading leaves it in place";
    // The login is inside some of these files, but remove must neither report success nor replace
    // a file it couldn't read.
    EXPECT_FALSE(accounts().remove("old"));
    EXPECT_EQ(readBytes(path), damaged);

    // Capture starts after the reads, so the single expected line belongs to the save.
    cocos2d::testing::LogCapture log;
    ASSERT_TRUE(accounts().save({"new", "pw"})) << "an unreadable file no longer blocks saving";
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("AccountStorage moved unreadable account file aside: " + path + ".bad"));
    EXPECT_EQ(readBytes(path + ".bad"), damaged) << "kept aside, not lost";
    EXPECT_EQ(loaded(), (std::vector<std::string>{"new/pw"}));
}

// Writes one record with the given lengths and always 8 bytes of text. (0, 8) fits exactly,
// leaving the empty name as its fault, while (4, 5) asks for 9 bytes and runs one past the end.
Bytes withRecordLengths(uint32_t l, uint32_t p)
{
    Bytes b = {'Q', 'R', 'N', 'C', 2, 0, 0, 0};
    cocos2d::ext::appendLe32(b, 1);
    cocos2d::ext::appendLe32(b, 0);
    cocos2d::ext::appendLe32(b, l);
    cocos2d::ext::appendLe32(b, p);
    b.insert(b.end(), 8, 'x');
    return withChecksum(b);
}

INSTANTIATE_TEST_SUITE_P(Accounts, AccountDamageTable,
                         ::testing::Values(DamageCase{"wrong_checksum",
                                                      [] {
                                                          Bytes b = version2({{"old", "pw"}});
                                                          // The last byte lies in the checksum, so the content
                                                          // before it is still well formed.
                                                          b.back() ^= 1;
                                                          return b;
                                                      }},
                                           DamageCase{"more_records_than_counted",
                                                      [] {
                                                          // Three records under a count of 2 leave bytes
                                                          // unread before the checksum, which must be refused,
                                                          // not skipped.
                                                          return version2({{"a", "1"}, {"b", "2"}, {"c", "3"}}, 2);
                                                      }},
                                           DamageCase{"fewer_records_than_counted",
                                                      [] {
                                                          return version2({{"a", "1"}}, 2);
                                                      }},
                                           DamageCase{"too_many_logins",
                                                      [] {
                                                          return version2({{"a", "1"}}, 4097);
                                                      }},
                                           DamageCase{"empty_username", [] { return withRecordLengths(0, 8); }},
                                           DamageCase{"username_too_long", [] { return withRecordLengths(4097, 0); }},
                                           DamageCase{"length_past_the_end", [] { return withRecordLengths(4, 5); }},
                                           DamageCase{"unknown_version",
                                                      [] {
                                                          Bytes b = version2({{"old", "pw"}});
                                                          b[4] = 3;
                                                          // Drops the 4 checksum bytes and computes them
                                                          // again, so the version is refused for itself and
                                                          // not for a checksum mismatch.
                                                          b.resize(b.size() - 4);
                                                          return withChecksum(b);
                                                      }},
                                           DamageCase{"version1_with_trailing_bytes",
                                                      [] {
                                                          Bytes b = version1("old", "pw");
                                                          b.resize(b.size() - 4);
                                                          // One extra byte under a correct checksum: version 1
                                                          // has to end exactly where its password does.
                                                          b.push_back(0);
                                                          return withChecksum(b);
                                                      }},
                                           DamageCase{"too_short",
                                                      [] { return Bytes{'Q', 'R', 'N', 'C', 2, 0, 0, 0}; }},
                                           DamageCase{"broken_container",
                                                      [] {
                                                          Bytes b = wrap(version2({{"old", "pw"}}));
                                                          b.back() ^= 1;
                                                          return b;
                                                      }},
                                           DamageCase{"install_keyed_without_its_secret",
                                                      [] {
                                                          // The test body writes no secret file, so the key
                                                          // for this container can't be formed.
                                                          return wrapInstallKeyed(version2({{"old", "pw"}}));
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountStorageTest, FailedRenameKeepsTheOldFile)
{
    ASSERT_TRUE(accounts().save({"alice", "1"}));
    const Bytes before = readBytes(path);
    failRenames();
    cocos2d::testing::LogCapture log;
    EXPECT_FALSE(accounts().save({"bob", "2"}));
    EXPECT_TRUE(log.contains("AccountStorage could not finalize account file: " + path));
    EXPECT_EQ(readBytes(path), before);
    // The new content goes to a ".part" file before the rename, and a failed save has to clear
    // that away.
    EXPECT_FALSE(fileExists(path + ".part"));
    core::LocalStateFile::setRenameFunction({});
    EXPECT_EQ(loaded(), (std::vector<std::string>{"alice/1"}));
}

TEST_F(AccountStorageTest, NoDataRootStoresNothing)
{
    // Undoes the root set by SetUp; saving and loading then report failure instead of using some
    // default place.
    accounts().setDataRoot("");
    EXPECT_FALSE(accounts().save({"alice", "1"}));
    std::vector<SavedAccount> list;
    EXPECT_FALSE(accounts().load(&list));
    EXPECT_FALSE(accounts().load(nullptr));
}

} // namespace
} // namespace qarn::account
