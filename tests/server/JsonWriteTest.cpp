// The compact writer behind every reply and request fingerprint: byte for byte what RapidJSON's
// Writer makes of the same value (recorded fingerprints must still match), and valid JSON where
// that writer would have stopped part way.
#include "JsonUtil.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using qarn::server::json::write;

// Gives the expected side of the comparisons by walking the value through RapidJSON's own Writer.
// With its default flags that Writer returns false at a NaN or an infinity, and the expectation on
// Accept then fails, so only trees of finite numbers may be passed in.
std::string reference(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    EXPECT_TRUE(value.Accept(writer));
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The explicit length keeps bytes after a NUL, and passing the allocator makes the value own a
// copy, so s may be a temporary. The result lives no longer than the document whose allocator was
// given.
rapidjson::Value text(const std::string& s, rapidjson::Document::AllocatorType& a)
{
    return rapidjson::Value(s.data(), static_cast<rapidjson::SizeType>(s.size()), a);
}

TEST(JsonWrite, EachKindOfValueIsWrittenAsTheGeneralWriterWritesIt)
{
    rapidjson::Document doc;
    auto& a = doc.GetAllocator();
    // Many of these 256 bytes are not valid UTF-8 in this sequence. RapidJSON's Writer does not
    // check encoding by default and copies bytes from 0x80 up unchanged, so the compact writer has
    // to do the same.
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte.push_back(static_cast<char>(c));
    std::vector<std::string> texts = {
        "",
        "plain",
        "\"",
        "\\",
        "\"quoted\"",
        "a\\b\"c",
        "\x01",
        "tab\there",
        "line\nbreak\r\n",
        "\b\f\x1f\x7f",
        std::string("nul\0inside", 10),
        "Vi\xe1\xbb\x87t Nam \xf0\x9f\x90\xa3",
        everyByte,
        std::string(1000, 'x') + "\n",
    };
    // Whatever must be escaped, at each place in and across the first blocks of a long text.
    for (char special : {'"', '\\', '\n', '\x1f', '\0'})
        for (size_t at = 0; at < 40; ++at) {
            std::string s(48, 'a');
            s[at] = special;
            // 0x7f sits just past the plain ASCII characters but needs no escape, so it must pass
            // through untouched. It moves backwards as the special byte moves forwards, from index
            // 47 down to 28, and never lands on it: at 31 it is put at 32, and at 32 it is put at
            // 31.
            s[47 - at / 2] = '\x7f';
            texts.push_back(s);
        }
    for (const std::string& s : texts) {
        rapidjson::Value v = text(s, a);
        EXPECT_EQ(write(v), reference(v)) << "text of " << s.size() << " bytes";
    }
    // A rapidjson::Value can be moved but not plainly copied, which rules out a braced list, so a
    // lambda builds the vector in place. The limits cover the signed and unsigned 32 and 64 bit
    // forms; the doubles include negative zero, the smallest subnormal and the largest finite
    // value.
    const std::vector<rapidjson::Value> numbers = [] {
        std::vector<rapidjson::Value> out;
        out.emplace_back(0);
        out.emplace_back(-1);
        out.emplace_back(std::numeric_limits<int32_t>::min());
        out.emplace_back(std::numeric_limits<uint32_t>::max());
        out.emplace_back(std::numeric_limits<int64_t>::min());
        out.emplace_back(std::numeric_limits<int64_t>::max());
        out.emplace_back(std::numeric_limits<uint64_t>::max());
        for (double d : {0.0, -0.0, 0.1, 1.0, -2.5, 123456.789, 1e300, -1e-300, 5e-324, 1.7976931348623157e308})
            out.emplace_back(d);
        return out;
    }();
    for (const rapidjson::Value& v : numbers)
        EXPECT_EQ(write(v), reference(v));
    for (const char* json :
         {"null", "true", "false", "{}", "[]", "[[],{},[{}]]", R"({"a\"b":{"":[1,"x",null]}})", R"([{"k":1,"k":2}])"}) {
        rapidjson::Document parsed;
        ASSERT_FALSE(parsed.Parse(json).HasParseError()) << json;
        EXPECT_EQ(write(parsed), reference(parsed));
        // These texts are already compact, so they must come back unchanged, a check that does not
        // lean on the reference writer. In the last one both members named k have to survive, in
        // their order.
        EXPECT_EQ(write(parsed), json);
    }
}

// A seeded random tree of every kind, keys and texts drawn from bytes that need escaping and not.
void grow(rapidjson::Value& out, std::mt19937& random, rapidjson::Document::AllocatorType& a, int depth)
{
    // At depth 0 only kinds 0 to 5 can be drawn, which are all scalars, and that is what ends the
    // recursion. A root grown with depth 4 therefore nests at most four containers, with scalars
    // inside the innermost.
    std::uniform_int_distribution<int> kind(0, depth > 0 ? 8 : 5);
    auto drawText = [&] {
        std::string s;
        const int length = std::uniform_int_distribution<int>(0, 40)(random);
        // The draw is made as an int and then cast, because the standard does not allow
        // uniform_int_distribution over char types.
        for (int i = 0; i < length; ++i)
            s.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random)));
        return s;
    };
    switch (kind(random)) {
    case 0: out.SetNull(); break;
    case 1: out.SetBool(random() % 2 == 0); break;
    // Each draw is below 2^32 and the second is scaled by 2^12, so the result stays between about
    // -2^44 and 2^32. That cannot overflow, and it reaches well past 32 bits on the negative side.
    case 2: out.SetInt64(static_cast<int64_t>(random()) - static_cast<int64_t>(random()) * 4096); break;
    case 3: out.SetDouble(std::uniform_real_distribution<double>(-1e6, 1e6)(random)); break;
    case 4:
    case 5: out = text(drawText(), a); break;
    case 6:
    case 7: {
        out.SetObject();
        const int members = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < members; ++i) {
            rapidjson::Value v;
            grow(v, random, a, depth - 1);
            // AddMember moves from both key and value, so each round needs a fresh v. It does not
            // look for an equal key, so empty and repeated names can occur and must be written as
            // they stand. All parts come from the one allocator of the root document.
            out.AddMember(text(drawText(), a), v, a);
        }
        break;
    }
    default: {
        out.SetArray();
        const int elements = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < elements; ++i) {
            rapidjson::Value v;
            grow(v, random, a, depth - 1);
            out.PushBack(v, a);
        }
    }
    }
}

TEST(JsonWrite, SeededTreesMatchTheGeneralWriterByteForByte)
{
    // The fixed seed makes a failing tree come back on the next run of the same build. One engine
    // serves all rounds, so a tree depends on the draws of those before it and cannot be grown
    // alone by starting at its round number.
    std::mt19937 random(20261227);
    for (int round = 0; round < 300; ++round) {
        rapidjson::Document doc;
        grow(doc, random, doc.GetAllocator(), 4);
        ASSERT_EQ(write(doc), reference(doc)) << "tree " << round;
    }
}

TEST(JsonWrite, ANumberWithNoJsonFormIsNullAndTheTextStaysWhole)
{
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("nan", std::nan(""), a);
    doc.AddMember("infinity", std::numeric_limits<double>::infinity(), a);
    doc.AddMember("after", 1, a);
    // The expected text is spelled out because the reference writer gives up at the first of these
    // numbers. The member behind them shows that writing goes on to the closing brace.
    EXPECT_EQ(write(doc), R"({"nan":null,"infinity":null,"after":1})");
}

TEST(JsonWrite, AShortTextAfterAVeryLongOneIsWrittenWhole)
{
    rapidjson::Document doc;
    auto& a = doc.GetAllocator();
    rapidjson::Value big = text(std::string(3 << 20, '\x01'), a); // six bytes written for each
    const std::string bigText = write(big);
    // 3 << 20 is 3,145,728 bytes; at six characters each plus the two quotes that makes
    // 18,874,370.
    EXPECT_EQ(bigText.size(), (size_t{3} << 20) * 6 + 2);
    EXPECT_EQ(bigText.substr(0, 13), "\"\\u0001\\u0001");
    rapidjson::Value small = text("after", a);
    // The short text must come out with nothing left over from the 18 MB one written just before
    // it.
    EXPECT_EQ(write(small), "\"after\"");
}

} // namespace

namespace {

TEST(JsonWrite, AVerbatimTextGoesOutAsItIsAndOnlyWhereTheServerPutOne)
{
    rapidjson::Document doc;
    auto& a = doc.GetAllocator();
    doc.SetObject();
    const std::string piece = "{\"id\":7,\"name\":\"Ki\\u001Fem\",\"stats\":[1,2.5]}";
    doc.AddMember("piece", qarn::server::json::verbatim(piece, a), a);
    rapidjson::Value list(rapidjson::kArrayType);
    list.PushBack(qarn::server::json::verbatim("[]", a), a);
    list.PushBack(qarn::server::json::verbatim(piece, a), a);
    doc.AddMember("list", list, a);
    // The expected text is joined from piece itself, so quoting it as a string or escaping any
    // part of it would show. It is tried both as a member's value and as an array element, where
    // the commas around it must still be right.
    EXPECT_EQ(write(doc), "{\"piece\":" + piece + ",\"list\":[[]," + piece + "]}");
    // A copy of the tree keeps them.
    rapidjson::Document copy;
    copy.CopyFrom(doc, copy.GetAllocator());
    EXPECT_EQ(write(copy), write(doc));

    // The same member read from a request is an ordinary object.
    rapidjson::Document sent;
    // The doubled backslash leaves the escape for the parser, which turns it into a real NUL at
    // the start of the key. Were the member taken for a verbatim one, its text would come out
    // without quotes and differ from the reference.
    sent.Parse("{\"\\u0000verbatim\":\"1,\\\"injected\\\":true\"}");
    ASSERT_FALSE(sent.HasParseError());
    EXPECT_EQ(write(sent), reference(sent));
}

} // namespace
