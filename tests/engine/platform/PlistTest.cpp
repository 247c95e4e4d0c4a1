/*
 * Tests how FileUtils turns plist XML into ValueMap and ValueVector, from memory and from files.
 * The tests cover the type and text each element becomes, malformed documents, which must give an
 * empty result instead of a partial one, and files whose root is a dict or an array. The small
 * helpers wrap a body in the usual header and pass the text to the parser.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "cocos2d.h"
#include "testing/LogCapture.h"

using namespace cocos2d;

namespace {

// The body is put in as it stands, with no escaping, so the tests can pass broken XML through it.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
        body + "</plist>";
}

// Goes through the singleton, and passes the length along with the pointer.
ValueMap parseMap(const std::string& text)
{
    return FileUtils::getInstance()->getValueMapFromData(text.data(), static_cast<int>(text.size()));
}

} // namespace

TEST(Plist, ReadsEveryValueKind)
{
    const ValueMap map = parseMap(plist(R"(
<dict>
  <key>frames</key>
  <dict>
    <key>hero_01.png</key>
    <dict>
      <key>frame</key><string>{{2,4},{30,40}}</string>
      <key>rotated</key><true/>
      <key>offset</key><string>{0,-1}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>scale</key><real>0.5</real>
    <key>premultiplied</key><false/>
    <key>big</key><integer>5000000000</integer>
    <key>when</key><date>2024-01-02T03:04:05Z</date>
    <key>blob</key><data>
      AAEC
      /w==
    </data>
    <key>text</key><string>a &amp; b &lt;c&gt; Việt</string>
    <key>empty</key><string></string>
  </dict>
  <key>list</key>
  <array><integer>-3</integer><string>x</string><array/><dict/></array>
</dict>)"));

    ASSERT_EQ(map.size(), 3u);
    // at() throws on a missing key, so a lost entry fails the test here.
    const ValueMap& frame = map.at("frames").asValueMap().at("hero_01.png").asValueMap();
    EXPECT_EQ(frame.at("frame").asString(), "{{2,4},{30,40}}");
    EXPECT_EQ(frame.at("rotated").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(frame.at("rotated").asBool());

    const ValueMap& meta = map.at("metadata").asValueMap();
    EXPECT_EQ(meta.at("format").getType(), Value::Type::INTEGER);
    EXPECT_EQ(meta.at("format").asInt(), 2);
    EXPECT_DOUBLE_EQ(meta.at("scale").asDouble(), 0.5);
    EXPECT_FALSE(meta.at("premultiplied").asBool());
    // 5000000000 is above 2147483647, the largest 32-bit int, so it is read as a double to show
    // that nothing was cut off.
    EXPECT_DOUBLE_EQ(meta.at("big").asDouble(), 5000000000.0);
    EXPECT_EQ(meta.at("when").asString(), "2024-01-02T03:04:05Z");
    // The data element stays base64 text: the line break and indentation are dropped, but the
    // bytes are not decoded. A date likewise stays the text it was.
    EXPECT_EQ(meta.at("blob").asString(), "AAEC/w==");
    EXPECT_EQ(meta.at("text").asString(), "a & b <c> Việt");
    EXPECT_EQ(meta.at("empty").asString(), "");

    const ValueVector& list = map.at("list").asValueVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asInt(), -3);
    EXPECT_EQ(list[1].asString(), "x");
    // An empty array or dict keeps its type and does not turn into a null value.
    EXPECT_EQ(list[2].getType(), Value::Type::VECTOR);
    EXPECT_EQ(list[3].getType(), Value::Type::MAP);
}

TEST(Plist, MalformedInputGivesEmptyResultAndALogLine)
{
    // 300 arrays, properly closed, so the XML itself is well formed and only the depth of nesting
    // can be the reason for refusal.
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<array>";
    for (int i = 0; i < 300; ++i)
        nested += "</array>";
    // A number must be used up whole: "12abc" spoils the document and is not read as 12. A string
    // at the root is valid XML but not a map.
    const std::vector<std::string> bad = {
        "",
        "not xml at all",
        plist("<dict><key>a</key></dict>"), // key without value
        plist("<dict><string>x</string></dict>"), // value without key
        plist("<dict><key>n</key><integer>12abc</integer></dict>"),
        plist("<dict><key>n</key><real>x</real></dict>"),
        plist("<dict><key>n</key><bogus/></dict>"),
        plist("<string>top</string>"),
        plist("<dict><key>a</key><array>" + nested + "</array></dict>"),
        plist("<dict><key>a</key><string>unterminated</dict>"),
    };
    for (const auto& text : bad) {
        cocos2d::testing::LogCapture logs;
        EXPECT_TRUE(parseMap(text).empty()) << text.substr(0, 120);
        // Empty text gives an empty map too, but a log line is not required for it.
        if (!text.empty()) {
            EXPECT_FALSE(logs.lines().empty()) << text.substr(0, 120);
        }
    }
}

TEST(Plist, FilesWithDictOrArrayRoots)
{
    TempDir root;
    auto* fu = FileUtils::getInstance();
    fu->setDefaultResourceRootPath(root.path);
    fu->setSearchPaths({"assets/"});
    root.write("assets/map.plist", plist("<dict><key>k</key><string>v</string></dict>"));
    root.write("assets/list.plist", plist("<array><true/><real>1.25</real></array>"));
    // Lies in the root, outside assets/, and is still found because the root remains a search
    // path.
    root.write("bare.plist", "<dict><key>k</key><integer>7</integer></dict>"); // no <plist> wrapper

    EXPECT_EQ(fu->getValueMapFromFile("map.plist").at("k").asString(), "v");
    // A root of the other kind gives an empty result: a map cannot be read from an array file, nor
    // a vector from a dict file.
    EXPECT_TRUE(fu->getValueMapFromFile("list.plist").empty());
    const ValueVector list = fu->getValueVectorFromFile("list.plist");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].asBool());
    EXPECT_FLOAT_EQ(list[1].asFloat(), 1.25f);
    EXPECT_TRUE(fu->getValueVectorFromFile("map.plist").empty());
    EXPECT_EQ(fu->getValueMapFromFile("bare.plist").at("k").asInt(), 7);
    EXPECT_TRUE(fu->getValueMapFromFile("missing.plist").empty());
    // There is no fixture here, so the test itself drops the singleton that points at its temp
    // folder.
    FileUtils::destroyInstance();
}
