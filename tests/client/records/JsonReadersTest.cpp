/*
 * Feeds small JSON texts to the member readers and pins down what they give when a member is
 * missing, of another kind or too large. Each text goes through parseJson, and the readers then
 * ask the resulting document for names, mostly "v", with a fallback where the reader takes one.
 * The last two tests compare three ways to find a member: findMember alone, a MemberTable that
 * collects many names at once, and findMember while a MemberLookup on the object is alive. These
 * must agree down to the same JsonValue pointer, so a change to one of them has to hold for the
 * others.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "records/JsonReaders.h"

namespace qarn::network {
namespace {

using testing::parseJson;

// One row per JSON kind of the member "v": what each reader yields with fallbacks 77, true, 7.5,
// and whether it is a number readDouble reads.
struct MatrixRow {
    const char* json;
    const char* string;
    int64_t int64;
    // With true as the fallback, the false row is the one that proves a boolean is read, and the 0
    // row proves that a zero is not taken for false.
    bool boolean;
    double number;
    bool isNumber;
};

// The kind of the JSON value decides, not whether it could be converted: "12" yields no number,
// and 12.0 or 1e3 yields no integer. 18446744073709551615 is 2^64-1, which fits 64 unsigned bits
// and comes back as the same bits signed, -1. 36893488147419103232 is 2^65 and fits no 64-bit
// integer, so getInt64 gives 77 while getDouble still reads it.
const MatrixRow kMatrix[] = {
    {R"({})", "", 77, true, 7.5, false},
    {R"({"v": null})", "", 77, true, 7.5, false},
    {R"({"v": "12"})", "12", 77, true, 7.5, false},
    {R"({"v": "true"})", "true", 77, true, 7.5, false},
    {R"({"v": 12})", "", 12, true, 12.0, true},
    {R"({"v": -3})", "", -3, true, -3.0, true},
    {R"({"v": 12.0})", "", 77, true, 12.0, true},
    {R"({"v": 1e3})", "", 77, true, 1000.0, true},
    {R"({"v": false})", "", 77, false, 7.5, false},
    {R"({"v": 0})", "", 0, true, 0.0, true},
    {R"({"v": [1]})", "", 77, true, 7.5, false},
    {R"({"v": {"a": 1}})", "", 77, true, 7.5, false},
    {R"({"v": 18446744073709551615})", "", -1, true, 18446744073709551615.0, true},
    {R"({"v": 9223372036854775807})", "", INT64_MAX, true, 9223372036854775807.0, true},
    {R"({"v": 36893488147419103232})", "", 77, true, 36893488147419103232.0, true},
};

TEST(JsonReaders, TypeMatrix)
{
    for (const auto& row : kMatrix) {
        SCOPED_TRACE(row.json);
        auto doc = parseJson(row.json);
        EXPECT_EQ(getString(doc, "v"), row.string);
        EXPECT_EQ(getInt64(doc, "v", 77), row.int64);
        EXPECT_EQ(getBool(doc, "v", true), row.boolean);
        EXPECT_DOUBLE_EQ(getDouble(doc, "v", 7.5), row.number);
        // Starts at the fallback given to getDouble, so row.number also fits the rows where
        // readDouble returns false and must leave its output alone.
        double read = 7.5;
        EXPECT_EQ(readDouble(doc, "v", &read), row.isNumber);
        EXPECT_DOUBLE_EQ(read, row.number);
    }
}

TEST(JsonReaders, HolderThatIsNotAnObjectGivesFallbacks)
{
    // The string "v" equals the name asked for, yet a string has no members, so it must not match.
    for (const char* json : {"[1, 2]", "\"v\"", "null", "5"}) {
        SCOPED_TRACE(json);
        auto doc = parseJson(json);
        EXPECT_EQ(getString(doc, "v"), "");
        EXPECT_EQ(getInt64(doc, "v", 4), 4);
        EXPECT_FALSE(getBool(doc, "v", false));
        EXPECT_DOUBLE_EQ(getDouble(doc, "v", 1.5), 1.5);
        double read = 1.5;
        EXPECT_FALSE(readDouble(doc, "v", &read));
        EXPECT_DOUBLE_EQ(read, 1.5);
        std::vector<int32_t> list{9};
        appendIntArray(doc, "v", &list);
        EXPECT_EQ(list, std::vector<int32_t>{9});
    }
}

TEST(JsonReaders, StringKeepsEmbeddedZeroAndUtf8)
{
    auto doc = parseJson(R"({"v": "a\u0000b", "w": "Tốc độ"})");
    // The length 3 is needed: built from the bare literal, the expected string would stop at the
    // zero byte and hold only "a".
    EXPECT_EQ(getString(doc, "v"), std::string("a\0b", 3));
    EXPECT_EQ(getString(doc, "w"), "Tốc độ");
}

TEST(JsonReaders, NarrowingKeepsLowBits)
{
    // 4294967297 is 2^32+1, whose low 32 bits are 1. 18446744073709551615 has all bits set, so its
    // low 32 bits read as -1.
    auto doc = parseJson(R"({"a": 4294967297, "b": 18446744073709551615})");
    EXPECT_EQ(getInt32(doc, "a", 0), 1);
    EXPECT_EQ(getInt32(doc, "b", 0), -1);
    EXPECT_EQ(getInt32(doc, "missing", -7), -7);
}

TEST(JsonReaders, AppendIntArrayKeepsIntegersOnlyAfterExisting)
{
    // Kept are 3, 7, 4294967295 (low 32 bits all set, so -1) and 4294967298 (2^32+2, so 2). The
    // other elements are skipped without leaving a gap or a zero, so positions in the list do not
    // match positions in the array.
    auto doc = parseJson(R"({"v": [3, "4", 5.5, null, 7, 4294967295, 4294967298, true, [1], {}]})");
    std::vector<int32_t> list{42};
    appendIntArray(doc, "v", &list);
    EXPECT_EQ(list, (std::vector<int32_t>{42, 3, 7, -1, 2}));
    appendIntArray(doc, "v", nullptr); // must not crash
    std::vector<int32_t> untouched{1};
    appendIntArray(doc, "missing", &untouched);
    appendIntArray(parseJson(R"({"v": 3})"), "v", &untouched);
    EXPECT_EQ(untouched, std::vector<int32_t>{1});
}

TEST(JsonReaders, AppendInt64ArrayReadsUnsignedBits)
{
    // 9007199254740993 is 2^53+1, which a double cannot hold, so a reader that went through double
    // would lose the last digit. 2.0 is dropped although its value is whole.
    auto doc = parseJson(R"({"v": [9007199254740993, 18446744073709551615, "1", 2.0, -5]})");
    std::vector<int64_t> list;
    appendInt64Array(doc, "v", &list);
    EXPECT_EQ(list, (std::vector<int64_t>{9007199254740993LL, -1, -5}));
}

TEST(JsonReaders, SerializeIsCompactRawUtf8InDocumentOrder)
{
    // The names z, a, m are out of alphabetical order, so sorting them would show. The quote and
    // the newline stay escaped while the accented letters stay as raw bytes.
    auto doc = parseJson("{ \"z\" : \"Tốc độ \\\"x\\\"\\n\", \"a\" : [ 1 , 2.5 , true , null ] , \"m\": {} }");
    EXPECT_EQ(serializeJsonValue(doc), "{\"z\":\"Tốc độ \\\"x\\\"\\n\",\"a\":[1,2.5,true,null],\"m\":{}}");
    auto big = parseJson(R"({"v": ")" + std::string(1000, 'x') + R"("})");
    // The 8 extra bytes are {"v":""} around the thousand letters.
    EXPECT_EQ(serializeJsonValue(big).size(), 1000u + 8u);
}

} // namespace
// The indexed lookup must find what a member scan finds: the first of duplicate names, nothing for
// names that are absent or differ only inside, embedded zero bytes, objects of every size, and
// objects other than the indexed one.
TEST(JsonReaders, IndexedLookupFindsWhatAScanFinds)
{
    // Seven more members follow the numbered ones, so the objects hold from 10 to 307 members.
    for (int members : {3, 8, 9, 40, 64, 65, 300}) {
        SCOPED_TRACE(members);
        std::string json = "{";
        for (int i = 0; i < members; ++i)
            json += "\"key" + std::to_string(i) + "x\": " + std::to_string(i) + ", ";
        // "abc" and "aXc" differ only in the middle byte, and the name with the zero byte has
        // their length too. The inner "dup" holds 9, so a lookup that answers for the wrong object
        // shows.
        json += R"("dup": 1, "dup": 2, "a\u0000b": 5, "abc": 6, "aXc": 7, "": 8, "inner": {"dup": 9}})";
        auto doc = parseJson(json);
        const char* names[] = {"dup", "abc", "aXc", "ab", "abcd", "", "key0x", "key0", "inner", "missing"};
        // Filled before the MemberLookup below exists, because the same findMember call is checked
        // again once it does.
        std::vector<const JsonValue*> scanned;
        for (const char* name : names)
            scanned.push_back(findMember(doc, name));
        // The names must stay in the order of the array above, since results are compared by
        // position.
        const MemberTable table({"dup", "abc", "aXc", "ab", "abcd", "", "key0x", "key0", "inner", "missing"});
        // Left unset on purpose of the check: collect has to write every slot, with null for an
        // absent name.
        const JsonValue* collected[std::size(names)];
        table.collect(doc, collected);
        for (size_t k = 0; k < std::size(names); ++k)
            EXPECT_EQ(collected[k], scanned[k]) << names[k];
        const MemberLookup lookup(doc);
        for (size_t k = 0; k < std::size(names); ++k)
            EXPECT_EQ(findMember(doc, names[k]), scanned[k]) << names[k];
        for (int i = 0; i < members; ++i)
            EXPECT_EQ(getInt64(doc, ("key" + std::to_string(i) + "x").c_str(), -1), i);
        EXPECT_EQ(getInt64(doc, "dup", 0), 1);
        EXPECT_EQ(getInt64(*findObject(doc, "inner"), "dup", 0), 9);
        {
            // A second lookup lives inside the first one's scope. Both objects must answer
            // correctly while it does, and the outer one again after it is gone.
            const MemberLookup inner(*findObject(doc, "inner"));
            EXPECT_EQ(getInt64(*findObject(doc, "inner"), "dup", 0), 9);
            EXPECT_EQ(getInt64(doc, "abc", 0), 6);
        }
        EXPECT_EQ(getInt64(doc, "aXc", 0), 7);
    }
    // A holder that is not an object finds nothing, whatever the array held before.
    const MemberTable table({"v"});
    const auto stale = parseJson(R"({"v": 1})");
    for (const char* json : {"[1]", "\"v\"", "null"}) {
        // Starts non-null, so a null afterwards proves that collect wrote the slot.
        const JsonValue* found = &stale;
        table.collect(parseJson(json), &found);
        EXPECT_EQ(found, nullptr) << json;
    }
}

// Names of every length the comparison of names treats apart (short words, overlapping words, long
// runs), each found by its exact spelling and never by a spelling one byte off, in any place.
TEST(JsonReaders, NamesOneByteOffAreNotFound)
{
    // Each name is a prefix of the next, so a comparison that ignores the length would confuse
    // them.
    const std::vector<std::string> names = {"a", "ab", "abc", "abcd", "abcde", "abcdefg", "abcdefgh", "abcdefghi",
                                            "abcdefghijklmno", "abcdefghijklmnop", "abcdefghijklmnopq",
                                            "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwxy",
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ"};
    const MemberTable table({"a", "ab", "abc", "abcd", "abcde", "abcdefg", "abcdefgh", "abcdefghi",
                             "abcdefghijklmno", "abcdefghijklmnop", "abcdefghijklmnopq", "abcdefghijklmnopqrstuvwx",
                             "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ"});
    // Collect writes one pointer per table name into arrays sized from names, so the sizes must
    // agree before it runs.
    ASSERT_EQ(table.size(), names.size());
    std::string all = "{";
    for (size_t k = 0; k < names.size(); ++k)
        all += (k ? ", \"" : "\"") + names[k] + "\": " + std::to_string(k);
    const auto whole = parseJson(all + "}");
    std::vector<const JsonValue*> exact(names.size()), found(names.size());
    table.collect(whole, exact.data());
    const MemberLookup lookup(whole);
    for (size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(getInt64(exact[k], -1), static_cast<int64_t>(k)) << names[k];
        EXPECT_EQ(getInt64(whole, names[k].c_str(), -1), static_cast<int64_t>(k)) << names[k];
        for (size_t at = 0; at < names[k].size(); ++at) {
            std::string off = names[k];
            // No listed name contains an underscore, so the changed spelling can never equal
            // another one.
            off[at] = '_';
            EXPECT_EQ(findMember(whole, off.c_str()), nullptr) << off;
            // The reverse direction: the object holds only the wrong spelling, and the table of
            // right ones must find nothing in it.
            const auto single = parseJson("{\"" + off + "\": 1}");
            table.collect(single, found.data());
            for (size_t j = 0; j < names.size(); ++j)
                EXPECT_EQ(found[j], nullptr) << off << " read as " << names[j];
        }
    }
}

} // namespace qarn::network
