/*
 * Exercises reference counting through a local autorelease pool, and the conversions and copies of
 * Value. The pool test counts destructor runs through a pointer to a local, which tells a deferred
 * release from a destruction. The Value tests compare a table of conversions, then change a copied
 * nested container to see that the original keeps its contents.
 */
#include <gtest/gtest.h>

#include "cocos2d.h"

using namespace cocos2d;

namespace {
struct PooledProbe : Ref {
    explicit PooledProbe(int* deaths)
        : deaths(deaths)
    {
    }
    ~PooledProbe() override { ++*deaths; }
    int* deaths;
};
} // namespace

TEST(AutoreleasePool, LocalPoolReleasesOnceOnScopeExit)
{
    int deaths = 0;
    PooledProbe* kept = nullptr;
    {
        AutoreleasePool local;
        auto* dropped = new PooledProbe(&deaths);
        dropped->autorelease();
        kept = new PooledProbe(&deaths);
        kept->autorelease();
        kept->retain();
        // One reference comes from new and one from retain; autorelease adds none and just defers
        // a release.
        EXPECT_EQ(kept->getReferenceCount(), 2u);
        EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(kept));
    }
    // Leaving the scope takes one reference from both probes: dropped goes from 1 to 0 and dies,
    // kept from 2 to 1.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Value, ConversionsBetweenKinds)
{
    struct Row {
        Value value;
        int asInt;
        bool asBool;
        std::string asString;
    };
    // Text holding a number is parsed and cut toward zero, so "-7.9" gives -7, while the text
    // "false" converts to boolean false.
    const Row rows[] = {
        {Value(42), 42, true, "42"},   {Value("17"), 17, true, "17"},  {Value("false"), 0, false, "false"},
        {Value(2.5f), 2, true, "2.5"}, {Value(true), 1, true, "true"}, {Value(), 0, false, ""},
        // Numbers beyond int end at its limits.
        {Value(5.1241e18), 2147483647, true, "5.1241e+18"},
        {Value(-1e300), -2147483648, true, "-1e+300"},
        {Value("99999999999"), 2147483647, true, "99999999999"},
        {Value("-7.9"), -7, true, "-7.9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value.getDescription());
        EXPECT_EQ(row.value.asInt(), row.asInt);
        EXPECT_EQ(row.value.asBool(), row.asBool);
        EXPECT_EQ(row.value.asString(), row.asString);
    }
}

TEST(Value, NestedContainersCopyDeeply)
{
    ValueMap inner{{"a", Value(1)}};
    Value original(ValueVector{Value(inner), Value("x")});
    Value copy = original;
    copy.asValueVector()[0].asValueMap()["a"] = Value(2);
    EXPECT_EQ(original.asValueVector()[0].asValueMap().at("a").asInt(), 1);
    EXPECT_EQ(copy.asValueVector()[0].asValueMap().at("a").asInt(), 2);
    EXPECT_NE(original, copy);
}
