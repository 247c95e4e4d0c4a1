/*
 * Checks the settings file through ConfigStorage: frame rate, global audio, and per-account
 * entries for hidden players, battle speed and audio. Helpers spell out the version 3 layout byte
 * by byte, and the tests compare it with the decrypted file after changes, upgrades and refused
 * input. Setting the data root again makes the storage forget its values and read the file at the
 * next access, which is how a test tells stored values from those held in memory. A table of
 * damaged files must give defaults without being overwritten.
 */
#include "StateFileFixture.h"

#include <cmath>

#include "assets/LocalPrivateFile.h"
#include "base/CCDirector.h"
#include "core/ConfigStorage.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"

namespace qarn::config {
namespace {

using qarn::testing::Bytes;
using qarn::testing::withChecksum;

constexpr const char* Purpose = "vyq_config.bin";

Bytes wrap(const Bytes& content)
{
    Bytes out;
    EXPECT_TRUE(assets::LocalPrivateFile::encrypt(content.data(), content.size(), Purpose, &out));
    return out;
}

// A 16-byte header with the entry count in its last four. In flags, 0x01 is music on and 0x02 is
// sound on, while the volume bytes run the other way round, sound before music.
Bytes header3(uint8_t flags, uint8_t hasFps, uint8_t fps, uint8_t sound, uint8_t music, uint8_t lastSound,
              uint8_t lastMusic, uint32_t n)
{
    Bytes b = {'Q', 'R', 'N', 'A', 3, flags, hasFps, fps, sound, music, lastSound, lastMusic};
    cocos2d::ext::appendLe32(b, n);
    return b;
}

// 16 bytes per account, the last two zero. In flags, 0x01 hides other players, 0x02 is music on,
// 0x04 is sound on and 0x08 marks audio set for this account.
void entry3(Bytes& b, uint64_t id, uint8_t flags, uint8_t speed, uint8_t sound, uint8_t music, uint8_t lastSound,
            uint8_t lastMusic)
{
    cocos2d::ext::appendLe64(b, id);
    b.insert(b.end(), {flags, speed, sound, music, lastSound, lastMusic, 0, 0});
}

class ConfigStorageTest : public qarn::testing::StateFileFixture {
protected:
    void SetUp() override
    {
        StateFileFixture::SetUp();
        path = root + "vyq_config.bin";
        // Nothing is read yet at this point, so a test can still put its own file in place before
        // the first access.
        restart();
    }
    void TearDown() override
    {
        // The instance is shared by all tests, so the root must not outlive the fixture.
        config().setDataRoot("");
        StateFileFixture::TearDown();
    }
    static ConfigStorage& config() { return ConfigStorage::instance(); }
    // The next access reads the file again, as at the next launch.
    void restart() { config().setDataRoot(root); }

    Bytes content()
    {
        const Bytes file = readBytes(path);
        Bytes out;
        // Checked apart from decrypt, so a file left in plain form is reported as such.
        EXPECT_TRUE(assets::LocalPrivateFile::isEncrypted(file.data(), file.size()));
        EXPECT_TRUE(assets::LocalPrivateFile::decrypt(file.data(), file.size(), Purpose, &out));
        return out;
    }

    // The first of these getters triggers the read. Account 5 stands for an account without an
    // entry.
    void expectDefaults()
    {
        const GlobalAudioConfig audio = config().globalAudio();
        EXPECT_TRUE(audio.musicEnabled);
        EXPECT_TRUE(audio.soundEnabled);
        EXPECT_EQ(audio.soundPercent, 100);
        EXPECT_EQ(audio.musicPercent, 100);
        EXPECT_EQ(audio.lastSoundPercent, 100);
        EXPECT_EQ(audio.lastMusicPercent, 100);
        EXPECT_EQ(config().effectiveFps(), 30);
        EXPECT_FALSE(config().otherPlayersHidden(5));
        EXPECT_EQ(config().battleSpeedIndex(5), 0);
    }

    std::string path;
};

TEST_F(ConfigStorageTest, FirstUseWritesTheDefaults)
{
    expectDefaults();
    // Reading was enough to create the file: with none present, the defaults are written out.
    EXPECT_EQ(content(), withChecksum(header3(0x03, 0, 0, 100, 100, 100, 100, 0)));
    // 16 bytes of header and 4 of checksum, with no entries.
    EXPECT_EQ(content().size(), 20u);
}

TEST_F(ConfigStorageTest, WritesVersion3ByteForByte)
{
    ASSERT_TRUE(config().setCustomFps(45));
    config().setOtherPlayersHidden(7, true);
    // The index is limited to 2, which is what the entry below holds.
    config().setBattleSpeedIndex(3, 5);
    AccountAudioConfig override;
    override.musicEnabled = true; // the percentage decides
    // The flag says off, but 40 percent means on, so the stored flags are 0x0C: sound on and audio
    // configured, without the music bit.
    override.soundEnabled = false;
    override.soundPercent = 40;
    override.musicPercent = 0;
    // A remembered volume is at least 1, otherwise switching the sound back on would leave it
    // silent.
    override.lastSoundPercent = 0;
    override.lastMusicPercent = 80;
    ASSERT_TRUE(config().setAccountAudio(9, override));
    // Comes after the entries for 7 and 3 on purpose: they have no audio of their own, so they are
    // written with the global sound of 0 that applies at the time of writing.
    config().setGlobalAudio(true, false);

    Bytes want = header3(0x01, 1, 45, 0, 100, 100, 100, 3);
    // Entries are ordered by account id, not by the order of the calls, which was 7, 3, 9.
    entry3(want, 3, 0x02, 2, 0, 100, 100, 100);
    entry3(want, 7, 0x03, 0, 0, 100, 100, 100);
    entry3(want, 9, 0x0C, 0, 40, 0, 1, 80);
    EXPECT_EQ(content(), withChecksum(want));

    // Up to here the values could come from memory; from here on they come from the file.
    restart();
    EXPECT_EQ(config().effectiveFps(), 45);
    EXPECT_TRUE(config().otherPlayersHidden(7));
    EXPECT_EQ(config().battleSpeedIndex(3), 2);
    const AccountAudioConfig stored = config().accountAudio(9);
    EXPECT_TRUE(stored.configured);
    EXPECT_FALSE(stored.musicEnabled);
    EXPECT_TRUE(stored.soundEnabled);
    EXPECT_EQ(stored.lastSoundPercent, 1);
    EXPECT_EQ(config().globalAudio().lastSoundPercent, 100);
    EXPECT_EQ(config().globalAudio().soundPercent, 0);
}

TEST_F(ConfigStorageTest, PlainVersion1IsUpgraded)
{
    // Version 1 has only two switches. Music on becomes 100 percent and sound off becomes 0, with
    // 100 remembered for when it is switched on again.
    writeBytes(path, withChecksum({'Q', 'R', 'N', 'A', 1, 0x01, 0xAA, 0xBB}));
    const GlobalAudioConfig audio = config().globalAudio();
    EXPECT_TRUE(audio.musicEnabled);
    EXPECT_FALSE(audio.soundEnabled);
    EXPECT_EQ(audio.musicPercent, 100);
    EXPECT_EQ(audio.soundPercent, 0);
    EXPECT_EQ(audio.lastSoundPercent, 100);
    EXPECT_EQ(content(), withChecksum(header3(0x01, 0, 0, 0, 100, 100, 100, 0)));
}

TEST_F(ConfigStorageTest, WrappedVersion2IsUpgraded)
{
    // Version 2 adds a count and 12-byte entries without audio. The filler bytes are nonzero and
    // must not reach the new file.
    Bytes v2 = {'Q', 'R', 'N', 'A', 2, 0x02, 0xFF, 0xFF};
    cocos2d::ext::appendLe32(v2, 3);
    auto entry2 = [&](uint64_t id, uint8_t flags, uint8_t speed) {
        cocos2d::ext::appendLe64(v2, id);
        v2.insert(v2.end(), {flags, speed, 0xEE, 0xEE});
    };
    entry2(6, 0x00, 1);
    entry2(0, 0x01, 2); // no account: dropped
    entry2(5, 0x01, 7); // speed limited to 2
    writeBytes(path, wrap(withChecksum(v2)));

    EXPECT_FALSE(config().globalAudio().musicEnabled);
    EXPECT_TRUE(config().otherPlayersHidden(5));
    EXPECT_EQ(config().battleSpeedIndex(5), 2);
    EXPECT_EQ(config().battleSpeedIndex(6), 1);
    Bytes want = header3(0x02, 0, 0, 100, 0, 100, 100, 2);
    // The accounts take their audio from the global switches, sound on and music off, hence 0x04
    // beside the hidden bit.
    entry3(want, 5, 0x01 | 0x04, 2, 100, 0, 100, 100);
    entry3(want, 6, 0x04, 1, 100, 0, 100, 100);
    EXPECT_EQ(content(), withChecksum(want));
}

TEST_F(ConfigStorageTest, PlainVersion3IsWrappedAndAWrappedOneIsLeftAlone)
{
    const Bytes v3 = withChecksum(header3(0x03, 1, 60, 10, 20, 30, 40, 0));
    writeBytes(path, v3);
    EXPECT_EQ(config().effectiveFps(), 60);
    // Wrapping must not change the content: only the container around it is new.
    EXPECT_EQ(content(), v3);

    const Bytes wrapped = readBytes(path);
    restart();
    EXPECT_EQ(config().globalAudio().musicPercent, 20);
    EXPECT_EQ(readBytes(path), wrapped) << "not rewritten on reading";
}

TEST_F(ConfigStorageTest, ReadingLimitsTheValues)
{
    Bytes v3 = header3(0x03, 1, 50, 150, 101, 0, 0, 4);
    // Neither id is accepted: 0 is no account, and the second has its top bit set, which makes it
    // negative as a signed number. The file written below has one entry left of the four.
    entry3(v3, 0, 0x01, 1, 0, 0, 0, 0);
    entry3(v3, 0x8000000000000001ULL, 0x01, 1, 0, 0, 0, 0);
    // Hidden and configured with values out of range, so any trace of it would show in the checks
    // for account 4.
    entry3(v3, 4, 0x09, 9, 200, 7, 0, 255);
    entry3(v3, 4, 0x00, 1, 0, 0, 0, 0); // a later entry replaces the earlier one
    writeBytes(path, wrap(withChecksum(v3)));

    EXPECT_EQ(config().effectiveFps(), 30) << "50 is not a frame rate";
    const GlobalAudioConfig audio = config().globalAudio();
    EXPECT_EQ(audio.soundPercent, 100);
    EXPECT_EQ(audio.musicPercent, 100);
    EXPECT_EQ(audio.lastSoundPercent, 1);
    EXPECT_EQ(audio.lastMusicPercent, 1);
    EXPECT_FALSE(config().otherPlayersHidden(4));
    EXPECT_EQ(config().battleSpeedIndex(4), 1);
    EXPECT_FALSE(config().accountAudio(4).configured);

    config().setBattleSpeedIndex(4, 2); // the next write drops what was not read
    Bytes want = header3(0x03, 0, 0, 100, 100, 1, 1, 1);
    entry3(want, 4, 0x06, 2, 100, 100, 1, 1);
    EXPECT_EQ(content(), withChecksum(want));
}

struct DamageCase {
    const char* name;
    Bytes (*file)();
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Its values differ from the defaults on purpose: if a damaged file were partly applied,
// expectDefaults would notice 60 frames or silent audio.
Bytes validV3() { return withChecksum(header3(0x00, 1, 60, 0, 0, 5, 5, 0)); }

class ConfigDamageTable : public ConfigStorageTest, public ::testing::WithParamInterface<DamageCase> { };

TEST_P(ConfigDamageTable, KeepsDefaultsAndLeavesTheFile)
{
    const Bytes damaged = GetParam().file();
    writeBytes(path, damaged);
    expectDefaults();
    // A missing file is replaced by defaults, a damaged one is not, so its content is still there
    // afterwards.
    EXPECT_EQ(readBytes(path), damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Config, ConfigDamageTable,
    ::testing::Values(DamageCase{"wrong_checksum",
                                 [] {
                                     Bytes b = validV3();
                                     // Byte 19 is the last of the 20 and belongs to the checksum.
                                     b[19] ^= 1;
                                     return b;
                                 }},
                      DamageCase{"one_byte_longer",
                                 [] {
                                     Bytes b = validV3();
                                     b.push_back(0);
                                     return b;
                                 }},
                      DamageCase{"count_does_not_fit", [] { return withChecksum(header3(0x00, 0, 0, 0, 0, 5, 5, 1)); }},
                      DamageCase{"too_many_entries",
                                 [] { return withChecksum(header3(0x00, 0, 0, 0, 0, 5, 5, 4097)); }},
                      DamageCase{"unknown_version",
                                 [] {
                                     Bytes b = header3(0x00, 0, 0, 0, 0, 5, 5, 0);
                                     // Changed before the checksum is computed, so the version is
                                     // the one thing wrong.
                                     b[4] = 4;
                                     return withChecksum(b);
                                 }},
                      DamageCase{"version1_wrong_length",
                                 [] {
                                     // Nine bytes before the checksum where version 1 has eight.
                                     return withChecksum({'Q', 'R', 'N', 'A', 1, 0, 0, 0, 0});
                                 }},
                      DamageCase{"short", [] { return Bytes{'Q', 'R', 'N', 'A', 3, 0, 0, 0, 0, 0, 0}; }},
                      DamageCase{"foreign_magic",
                                 [] {
                                     Bytes b = header3(0x00, 0, 0, 0, 0, 5, 5, 0);
                                     b[3] = 'B';
                                     return withChecksum(b);
                                 }},
                      DamageCase{"other_purpose",
                                 [] {
                                     const Bytes v3 = validV3();
                                     Bytes out;
                                     // A sound container, but keyed for the account file, so the
                                     // settings purpose can't open it.
                                     assets::LocalPrivateFile::encrypt(v3.data(), v3.size(), "vyq_acc.bin", &out);
                                     return out;
                                 }},
                      DamageCase{"broken_container",
                                 [] {
                                     Bytes b = wrap(validV3());
                                     b.back() ^= 1;
                                     return b;
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigStorageTest, UnchangedValuesWriteNothing)
{
    config().setOtherPlayersHidden(7, true);
    const Bytes before = readBytes(path);
    // These already are the defaults. The calls below also end at the stored state: -3 leaves the
    // speed at 0, and 50 is refused as a frame rate.
    config().setGlobalAudio(true, true);
    config().setOtherPlayersHidden(7, true);
    config().setOtherPlayersHidden(-7, false);
    config().setBattleSpeedIndex(7, -3);
    EXPECT_FALSE(config().setCustomFps(50));
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(ConfigStorageTest, BattleSpeedZeroRemovesTheEntry)
{
    config().setBattleSpeedIndex(8, 5);
    EXPECT_EQ(config().battleSpeedIndex(8), 2);
    // With speed 0, players shown and no audio of its own, the account has nothing to store, so
    // its entry goes and the count returns to 0.
    config().setBattleSpeedIndex(8, 0);
    EXPECT_EQ(config().battleSpeedIndex(8), 0);
    EXPECT_EQ(content(), withChecksum(header3(0x03, 0, 0, 100, 100, 100, 100, 0)));
}

TEST_F(ConfigStorageTest, SwitchesRememberTheLastVolume)
{
    // The order is sound, music, then the remembered values for both, which are limited to 1 to
    // 100: 0 becomes 1 and 500 becomes 100.
    ASSERT_TRUE(config().setGlobalAudioVolume(30, 70, 0, 500));
    EXPECT_EQ(config().globalAudio().lastSoundPercent, 1);
    EXPECT_EQ(config().globalAudio().lastMusicPercent, 100);
    // Switching off first remembers the current 70, replacing the 100 set above, so switching on
    // returns to what was last heard.
    config().setGlobalAudio(false, true);
    EXPECT_EQ(config().globalAudio().musicPercent, 0);
    EXPECT_EQ(config().globalAudio().lastMusicPercent, 70);
    config().setGlobalAudio(true, true);
    EXPECT_EQ(config().globalAudio().musicPercent, 70);
    ASSERT_TRUE(config().setGlobalAudioVolume(0, 50, 1, 1));
    // A volume of 0 counts as switched off without a call to setGlobalAudio.
    EXPECT_FALSE(config().globalAudio().soundEnabled);
}

TEST_F(ConfigStorageTest, AccountAudioFallsBackToTheGlobalValues)
{
    ASSERT_TRUE(config().setGlobalAudioVolume(30, 70, 30, 70));
    // An account without audio of its own gets a copy of the global values; configured tells the
    // two apart.
    AccountAudioConfig audio = config().accountAudio(7);
    EXPECT_FALSE(audio.configured);
    EXPECT_EQ(audio.soundPercent, 30);
    EXPECT_EQ(audio.musicPercent, 70);

    audio.musicPercent = 0;
    audio.musicEnabled = true;
    ASSERT_TRUE(config().setAccountAudio(7, audio));
    EXPECT_TRUE(config().accountAudio(7).configured);
    EXPECT_FALSE(config().accountAudio(7).musicEnabled);
    EXPECT_FALSE(config().accountAudio(8).configured);

    AccountAudioConfig global;
    global.soundPercent = 150; // stored as given for the global values
    // Account 0 stands for the global values.
    ASSERT_TRUE(config().setAccountAudio(0, global));
    EXPECT_EQ(config().globalAudio().soundPercent, 150);
}

TEST_F(ConfigStorageTest, CustomFrameRateReachesTheDirector)
{
    // The frame rate is passed to the Director, so the engine has to exist before
    // applyEffectiveFps is called.
    cocos2d::testing::EngineHarness engine;
    ASSERT_TRUE(config().setCustomFps(45));
    ASSERT_TRUE(config().applyEffectiveFps());
    EXPECT_FLOAT_EQ(static_cast<float>(cocos2d::Director::getInstance()->getAnimationInterval()), 1.0f / 45.0f);
    ASSERT_TRUE(config().setCustomFps(60));
    restart();
    EXPECT_EQ(config().effectiveFps(), 60);
}

TEST_F(ConfigStorageTest, TooManyAccountsWriteNothing)
{
    Bytes v3 = header3(0x03, 0, 0, 100, 100, 100, 100, 4096);
    // Fills the table to its limit of 4096. The hidden flag is the one setting that keeps each
    // entry alive.
    for (uint64_t id = 1; id <= 4096; ++id)
        entry3(v3, id, 0x01, 0, 0, 0, 1, 1);
    writeBytes(path, wrap(withChecksum(v3)));
    EXPECT_TRUE(config().otherPlayersHidden(4096));
    const Bytes full = readBytes(path);

    // Makes 4097 accounts in memory, which can't be written. The volume change after it fails for
    // the same reason, although it adds no account.
    config().setBattleSpeedIndex(5000, 1);
    EXPECT_FALSE(config().setGlobalAudioVolume(1, 1, 1, 1));
    EXPECT_EQ(readBytes(path), full);

    // Showing players again empties the entry of account 1. That brings the total back to 4096
    // with account 5000 included, so the size stays 20 + 16 * 4096 bytes.
    config().setOtherPlayersHidden(1, false); // room again: the next change is written
    EXPECT_NE(readBytes(path), full);
    EXPECT_EQ(content().size(), 20u + 16u * 4096u);
}

TEST_F(ConfigStorageTest, FailedRenameKeepsTheOldFile)
{
    config().setOtherPlayersHidden(7, true);
    const Bytes before = readBytes(path);
    failRenames();
    cocos2d::testing::LogCapture log;
    EXPECT_FALSE(config().setCustomFps(60));
    EXPECT_TRUE(log.contains("ConfigStorage could not finalize config file: " + path));
    EXPECT_EQ(readBytes(path), before);
    EXPECT_FALSE(fileExists(path + ".part"));
    EXPECT_EQ(config().effectiveFps(), 60) << "the change stays in memory";

    core::LocalStateFile::setRenameFunction({});
    // Discards the 60 held in memory; the old file has no custom frame rate, so the default of 30
    // returns.
    restart();
    EXPECT_TRUE(config().otherPlayersHidden(7));
    EXPECT_EQ(config().effectiveFps(), 30);
}

TEST_F(ConfigStorageTest, NoDataRootKeepsValuesInMemory)
{
    config().setDataRoot("");
    // False means the value was not stored, not that it was refused: the next line sees it in
    // effect.
    EXPECT_FALSE(config().setCustomFps(45));
    EXPECT_EQ(config().effectiveFps(), 45);
    EXPECT_FALSE(fileExists(path));
}

} // namespace
} // namespace qarn::config
