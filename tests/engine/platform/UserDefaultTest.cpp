/*
 * Checks that UserDefault keeps typed values in a file under the writable path, gives the caller's
 * default when a value is absent or of another kind, and recovers from a damaged file or a failed
 * save. The singletons are shared by the whole process, so the fixture drops them around each test
 * and points FileUtils at its own temporary directory. A test writes through one instance, drops
 * it with reopen() and reads through the next, which can know the values only from disk.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "cocos2d.h"
#include "testing/LogCapture.h"

using namespace cocos2d;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An instance left by an earlier test would still hold that test's values, so it goes
        // before the path changes; the next getInstance() then loads from dir.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(dir.path);
    }
    void TearDown() override
    {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }
    // As after a restart of the application.
    UserDefault* reopen()
    {
        // Pointers taken before this call dangle afterwards, so callers must go on with the
        // returned one.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    TempDir dir;
};

} // namespace

TEST_F(UserDefaultTest, TypedValuesSurviveARestart)
{
    auto* ud = UserDefault::getInstance();
    EXPECT_FALSE(UserDefault::isXMLFileExist());
    EXPECT_EQ(ud->getStringForKey("sepay-resume-42", "none"), "none");
    EXPECT_EQ(ud->getIntegerForKey("n", 9), 9);

    ud->setBoolForKey("flag", true);
    ud->setIntegerForKey("n", -123456);
    // 0.1f and 1.0 / 3.0 have no exact binary form, and they are compared below with plain
    // equality: the stored form must keep enough digits to give back the same bits.
    ud->setFloatForKey("f", 0.1f);
    ud->setDoubleForKey("d", 1.0 / 3.0);
    ud->setStringForKey("sepay-resume-42", "order-7");
    const unsigned char raw[] = {0, 255, 10, 13, 1};
    Data blob;
    blob.copy(raw, sizeof(raw));
    ud->setDataForKey("blob", blob);
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(UserDefault::getXMLFilePath(), dir.path + "UserDefault.xml");
    EXPECT_TRUE(UserDefault::isXMLFileExist());
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(dir.path + "UserDefault.xml.part"));

    ud = reopen();
    EXPECT_TRUE(ud->getBoolForKey("flag"));
    EXPECT_EQ(ud->getIntegerForKey("n"), -123456);
    EXPECT_EQ(ud->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(ud->getDoubleForKey("d"), 1.0 / 3.0);
    EXPECT_EQ(ud->getStringForKey("sepay-resume-42"), "order-7");
    Data back = ud->getDataForKey("blob");
    ASSERT_EQ(back.getSize(), 5);
    EXPECT_EQ(std::vector<unsigned char>(back.getBytes(), back.getBytes() + 5),
              std::vector<unsigned char>(raw, raw + 5));

    ud->deleteValueForKey("sepay-resume-42");
    ud = reopen();
    EXPECT_EQ(ud->getStringForKey("sepay-resume-42", "gone"), "gone");
    EXPECT_TRUE(ud->getBoolForKey("flag"));
}

TEST_F(UserDefaultTest, StringsComeBackByteForByte)
{
    const std::vector<std::string> values = {
        "",
        " leading",
        "trailing ",
        "line\r\nbreak",
        std::string("nul\0inside", 10),
        "<xml> & \"quotes\"",
        "Đang kết nối lại....",
        "\ttab",
    };
    auto* ud = UserDefault::getInstance();
    for (size_t i = 0; i < values.size(); ++i)
        ud->setStringForKey(("k" + std::to_string(i)).c_str(), values[i]);
    // No flush() comes first, so the setters must have reached the disk without it. The "missing"
    // default tells a stored empty string from a lost key.
    ud = reopen();
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(ud->getStringForKey(("k" + std::to_string(i)).c_str(), "missing"), values[i]) << i;
}

TEST_F(UserDefaultTest, WrongKindsFallBackToTheDefault)
{
    auto* ud = UserDefault::getInstance();
    // A parser that stops at the first bad character would return 12 here; the whole text must be
    // a number, or the default 5 comes back.
    ud->setStringForKey("text", "12abc");
    EXPECT_EQ(ud->getIntegerForKey("text", 5), 5);
    EXPECT_EQ(ud->getDoubleForKey("text", 2.5), 2.5);
    EXPECT_TRUE(ud->getBoolForKey("text", true));
    // 99999999999 is all digits but exceeds the 32-bit maximum of 2147483647, so it counts as
    // unreadable rather than being wrapped or clamped.
    ud->setStringForKey("huge", "99999999999");
    EXPECT_EQ(ud->getIntegerForKey("huge", 3), 3);
    EXPECT_TRUE(ud->getDataForKey("text").isNull());
}

TEST_F(UserDefaultTest, UnreadableFileIsSetAsideNotOverwritten)
{
    dir.write("UserDefault.xml", "<userDefaultRoot><entry key=");
    cocos2d::testing::LogCapture logs;
    auto* ud = UserDefault::getInstance();
    EXPECT_TRUE(logs.contains("unreadable"));
    EXPECT_EQ(ud->getStringForKey("any", "d"), "d");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(dir.path + "UserDefault.xml.corrupt"),
              "<userDefaultRoot><entry key=");
    ud->setStringForKey("a", "b");
    EXPECT_EQ(reopen()->getStringForKey("a"), "b");
}

TEST_F(UserDefaultTest, FailedSaveIsReportedAndRetriedByFlush)
{
    auto* ud = UserDefault::getInstance();
    // Occupy the file name with a directory so that the rename fails.
    FileUtils::getInstance()->createDirectory(dir.path + "UserDefault.xml/");
    cocos2d::testing::LogCapture logs;
    ud->setStringForKey("k", "v");
    EXPECT_TRUE(logs.contains("cannot save"));
    EXPECT_FALSE(ud->flush());
    EXPECT_EQ(ud->getStringForKey("k"), "v"); // still held in memory
    FileUtils::getInstance()->removeDirectory(dir.path + "UserDefault.xml/");
    // With the directory gone the rename can succeed, and flush() writes the value kept in memory
    // without it being set again.
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(reopen()->getStringForKey("k"), "v");
}
