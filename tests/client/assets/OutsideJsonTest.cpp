// Outside JSON text: the one parse entry point, and every asset reader through it refusing deep
// nesting, bytes after the value and invalid UTF-8 with its own malformed text, on a small stack.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HostileJson.h"
#include "KeyFile.h"
#include "ManifestWriter.h"
#include "assets/AssetBin.h"
#include "assets/AssetManifest.h"
#include "assets/JsonText.h"
#include "assets/SignedManifest.h"
#include "platform/ByteOrder.h"

namespace {

using qarn::json::kMaxJsonDepth;
using qarn::json::parseText;
using qarn::test::runOnSmallStack;

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(OutsideJson, ParseTable)
{
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"object", R"({"a":[1,{"b":"Tốc độ"}]})", true},
        {"scalar root", "12", true},
        {"whitespace around the value", " \t\r\n{} \n", true},
        {"escaped zero inside a string", R"({"a":"x\u0000y"})", true},
        {"deepest nesting allowed", nested(kMaxJsonDepth), true},
        {"one level deeper", nested(kMaxJsonDepth + 1), false},
        {"mixed nesting one level deeper", "{\"a\":" + nested(kMaxJsonDepth) + "}", false},
        {"empty text", "", false},
        {"whitespace only", "  ", false},
        {"two values", "{} {}", false},
        {"zero byte after the value", std::string("{}\0", 3), false},
        {"zero byte and junk after the value", std::string("{\"a\":1}\0junk", 12), false},
        {"raw zero byte inside a string", std::string("{\"a\":\"x\0y\"}", 11), false},
        {"truncated", "{\"a\":[1,2", false},
        {"byte order mark", "\xEF\xBB\xBF{}", false},
        {"lone continuation byte", "[\"\x80\"]", false},
        {"overlong slash", "[\"\xC0\xAF\"]", false},
        {"UTF-8 surrogate", "[\"\xED\xA0\x80\"]", false},
        {"truncated sequence", "[\"\xE1\x80\"]", false},
        {"beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", false},
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        document.SetObject();
        EXPECT_EQ(parseText(c.text, &document), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(document.IsNull()) << c.name;
        }
    }
    EXPECT_FALSE(parseText("{}", nullptr));
    rapidjson::Document document;
    EXPECT_FALSE(parseText(nullptr, 0, &document));
}

// The document's strings and names are its own: decoded escapes, an embedded zero and raw UTF-8
// stay whole after the text they came from is overwritten and gone.
TEST(OutsideJson, DocumentOutlivesItsText)
{
    rapidjson::Document document;
    {
        auto text = std::make_unique<std::string>(R"({"t\u1ED1c": "a\u0000b\"c", "n": ["Tốc độ", "\/x"]})");
        ASSERT_TRUE(parseText(*text, &document));
        std::fill(text->begin(), text->end(), 'z');
    }
    ASSERT_TRUE(document.IsObject());
    const auto member = document.MemberBegin();
    EXPECT_EQ(std::string(member->name.GetString(), member->name.GetStringLength()), "tốc");
    EXPECT_EQ(std::string(member->value.GetString(), member->value.GetStringLength()), std::string("a\0b\"c", 5));
    EXPECT_STREQ(document["n"][0].GetString(), "Tốc độ");
    EXPECT_STREQ(document["n"][1].GetString(), "/x");
}

TEST(OutsideJson, HostileNestingOnASmallStack)
{
    runOnSmallStack([] {
        rapidjson::Document document;
        EXPECT_FALSE(parseText(nested(qarn::test::kHostileDepth), &document));
        EXPECT_FALSE(parseText(std::string(qarn::test::kHostileDepth, '{'), &document));
        EXPECT_TRUE(parseText(nested(kMaxJsonDepth), &document));
    });
}


// Each reader: the text it accepts, and what it answers for that text (or for a refused one).
struct Reader {
    const char* name;
    std::string accepted;
    std::function<std::string(const std::string&)> read;
    std::string malformed;
};

std::vector<Reader> assetReaders()
{
    static const qarn::tools::KeyFile keys = qarn::tools::KeyFile::generate();
    auto envelope = [](const std::string& text) {
        std::string payload = "kept", error;
        const bool ok = qarn::assets::SignedManifest::verifyAndExtract(text, keys.manifestPublicKey, &payload, &error);
        EXPECT_TRUE(ok || payload == "kept");
        return ok ? std::string("ok") : error;
    };
    auto manifest = [](const std::string& text) {
        qarn::assets::AssetManifest out;
        std::string error;
        return qarn::assets::AssetManifest::parse(text, &out, &error) ? std::string("ok") : error;
    };
    auto container = [](const std::string& header) {
        std::vector<uint8_t> bytes = {'A', 'S', 'S', 'E', 'T', 'B', 'I', 'N', '1', 0};
        cocos2d::ext::appendLe32(bytes, static_cast<uint32_t>(header.size()));
        bytes.insert(bytes.end(), header.begin(), header.end());
        qarn::assets::AssetBinBundle bundle;
        std::string error;
        return qarn::assets::AssetBin::parse(bytes.data(), bytes.size(), &bundle, &error) ? std::string("ok") : error;
    };
    return {
        {"manifest envelope", qarn::tools::signManifestEnvelope("{\"version\":\"r1\",\"assets\":[]}", keys), envelope,
         "Signed manifest envelope is malformed."},
        {"manifest", "{\"version\":\"r1\",\"assets\":[]}", manifest, "Asset manifest is not valid JSON."},
        {"container header",
         "{\"version\":1,\"encoding\":\"xor\",\"id\":\"a\",\"kind\":\"k\",\"sourceGroup\":\"\",\"files\":[]}",
         container, "AssetBin metadata is unsupported or malformed."},
    };
}

TEST(OutsideJson, AssetReadersRefuseHostileTextWithTheirMalformedText)
{
    for (const Reader& reader : assetReaders())
        qarn::test::expectRefusesHostileText(reader.name, reader.accepted, reader.read, reader.malformed);
}

} // namespace

// UTF-8 is checked over the whole text as it is copied, sixteen bytes at a time: it must refuse
// exactly what RapidJSON's own check of each string refuses. Every one- and two-byte sequence inside
// a string, and three- and four-byte ones around each boundary of the well-formed ranges, also cut
// short; each in a short text, and at the end of the first sixteen bytes, across them and just past
// them in a long one.
TEST(OutsideJson, Utf8CheckRefusesWhatTheStringCheckRefuses)
{
    const auto sameAt = [](const std::string& bytes, size_t pad) {
        const std::string text =
            "[\"" + std::string(pad, 'a') + bytes + std::string(pad != 0 ? 20 : 0, 'b') + "\",1]";
        rapidjson::Document reference;
        reference.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
        rapidjson::Document document;
        return parseText(text, &document) == !reference.HasParseError();
    };
    const auto same = [&](const std::string& bytes) {
        bool all = true;
        for (size_t pad : {0, 11, 12, 13, 14})
            all = sameAt(bytes, pad) && all;
        return all;
    };
    int mismatches = 0;
    for (int a = 0x20; a < 0x100; ++a) {
        if (a == '"' || a == '\\')
            continue;
        mismatches += same(std::string(1, char(a))) ? 0 : 1;
        for (int b = 0x20; b < 0x100; ++b)
            if (b != '"' && b != '\\')
                mismatches += same(std::string{char(a), char(b)}) ? 0 : 1;
    }
    const int edges[] = {0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
    for (int lead = 0xE0; lead <= 0xF7; ++lead)
        for (int second : edges)
            for (int third : {0x7F, 0x80, 0xBF, 0xC0}) {
                const std::string three{char(lead), char(second), char(third)};
                mismatches += same(three) ? 0 : 1;
                for (int fourth : {0x7F, 0x80, 0xBF, 0xC0})
                    mismatches += same(three + char(fourth)) ? 0 : 1;
            }
    EXPECT_EQ(mismatches, 0);
    // Bytes above 0x7F outside a string, valid UTF-8 or not, are refused either way.
    rapidjson::Document document;
    EXPECT_FALSE(parseText("[1,\xC3\xA9]", &document));
    EXPECT_FALSE(parseText("[1]\xC3\xA9", &document));
}
