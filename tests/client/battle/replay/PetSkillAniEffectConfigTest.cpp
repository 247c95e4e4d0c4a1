/*
 * Tests how pet skill effect items are parsed, clamped, looked up and loaded, together with the
 * free functions that compute damage hit times and resolve effect ids. Text enters through
 * parseJson for the main document and parseDefaultsJson for the defaults, and getConfig combines
 * both with the fallback effect its caller passes. Each test builds its own config object, so
 * nothing has to be reset between them. The tests of loadFrom need a PackageRoot alive first,
 * because it decides where the reader looks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PackageFixture.h"
#include "battle/replay/PetSkillAniEffectConfig.h"

using qarn::pet::PetSkillAniEffectConfig;
using qarn::pet::PetSkillEffectItem;

namespace {

// The item of template 17's "basic_attack" read from one item object.
PetSkillEffectItem readOne(const std::string& itemJson)
{
    PetSkillAniEffectConfig config;
    std::string error;
    // EXPECT instead of ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. After a failed parse the test goes on with whatever the lookup gives.
    EXPECT_TRUE(config.parseJson(R"({"pets": {"17": {"basic_attack": )" + itemJson + "}}}", &error)) << error;
    // The fallback effect is 0, so a nonzero effectId in the result can only come from the item
    // text.
    return config.getConfig(17, "basic_attack", 0);
}

} // namespace

TEST(PetSkillAniEffectConfig, LayerFollowsZOrderWhenNotGiven)
{
    struct Case {
        const char* item;
        const char* layer;
        bool hasLayer;
        int z;
    };
    // Without a usable layer the zOrder decides: 1, 5 and 9 give "below", while 0, 10 and -40 give
    // "above". A missing zOrder becomes 25 and so lands above. A layer that is not a string, such
    // as 3, is ignored and leaves hasLayer false.
    const Case cases[] = {
        {R"({"zOrder": 5})", "below", false, 5},
        {R"({"zOrder": 1})", "below", false, 1},
        {R"({"zOrder": 9})", "below", false, 9},
        {R"({"zOrder": 0})", "above", false, 0},
        {R"({"zOrder": 10})", "above", false, 10},
        {R"({})", "above", false, 25},
        {R"({"zOrder": 5, "layer": "above"})", "above", true, 5},
        {R"({"zOrder": 5, "layer": 3})", "below", false, 5},
        {R"({"zOrder": -40})", "above", false, -40},
    };
    for (const Case& c : cases) {
        const PetSkillEffectItem item = readOne(c.item);
        EXPECT_EQ(item.layer, c.layer) << c.item;
        EXPECT_EQ(item.hasLayer, c.hasLayer) << c.item;
        EXPECT_EQ(item.zOrder, c.z) << c.item;
        // Holds even for the empty object: being present in the document is enough to count as
        // configured.
        EXPECT_TRUE(item.configured);
    }
}

TEST(PetSkillAniEffectConfig, ClampsHitTimingAndDelays)
{
    struct Case {
        const char* item;
        int count;
        float interval;
        std::vector<float> times;
        float damageDelay;
        float audioDelay;
    };
    // Numbers out of range are clamped: a count of 12 becomes 8, an interval of 5 becomes 2 and
    // one of 0.01 becomes 0.05. A list of times is kept whole or dropped whole. It needs at least
    // one time per hit, in non-decreasing order and within range, so [0.2, 0.2] passes but [0.3,
    // 0.1] does not. The count is clamped first, which is why eight times suffice for a count of
    // 12. A delay of 45 becomes 30, but 1e300 does not fit a float and ends as 0.
    const Case cases[] = {
        {R"({"damageHitCount": 12})", 8, 0.2f, {}, 0, 0},
        {R"({"damageHitCount": 0})", 1, 0.2f, {}, 0, 0},
        {R"({"damageHitIntervalSeconds": 5})", 1, 2.0f, {}, 0, 0},
        {R"({"damageHitIntervalSeconds": 0.01})", 1, 0.05f, {}, 0, 0},
        {R"({"damageHitIntervalSeconds": "0.5"})", 1, 0.2f, {}, 0, 0},
        {R"({"damageHitCount": 3, "damageHitTimesSeconds": [0.1, 0.3]})", 3, 0.2f, {}, 0, 0},
        {R"({"damageHitCount": 2, "damageHitTimesSeconds": [0.3, 0.1]})", 2, 0.2f, {}, 0, 0},
        {R"({"damageHitCount": 2, "damageHitTimesSeconds": [0.1, 31]})", 2, 0.2f, {}, 0, 0},
        {R"({"damageHitCount": 2, "damageHitTimesSeconds": [-0.1, 0.2]})", 2, 0.2f, {}, 0, 0},
        {R"({"damageHitCount": 2, "damageHitTimesSeconds": [0.1, "x"]})", 2, 0.2f, {}, 0, 0},
        {R"({"damageHitCount": 2, "damageHitTimesSeconds": [0.2, 0.2]})", 2, 0.2f, {0.2f, 0.2f}, 0, 0},
        {R"({"damageHitCount": 12, "damageHitTimesSeconds": [1, 2, 3, 4, 5, 6, 7, 8]})",
         8,
         0.2f,
         {1, 2, 3, 4, 5, 6, 7, 8},
         0,
         0},
        {R"({"damageDelaySeconds": -1})", 1, 0.2f, {}, 0, 0},
        {R"({"damageDelaySeconds": 45})", 1, 0.2f, {}, 30, 0},
        {R"({"damageDelaySeconds": 1e300})", 1, 0.2f, {}, 0, 0},
        {R"({"audioDelaySeconds": -0.5})", 1, 0.2f, {}, 0, 0},
        {R"({"audioDelaySeconds": 0.75})", 1, 0.2f, {}, 0, 0.75f},
    };
    for (const Case& c : cases) {
        const PetSkillEffectItem item = readOne(c.item);
        EXPECT_EQ(item.damageHitCount, c.count) << c.item;
        EXPECT_FLOAT_EQ(item.damageHitIntervalSeconds, c.interval) << c.item;
        EXPECT_EQ(item.damageHitTimesSeconds, c.times) << c.item;
        EXPECT_FLOAT_EQ(item.damageDelaySeconds, c.damageDelay) << c.item;
        EXPECT_FLOAT_EQ(item.audioDelaySeconds, c.audioDelay) << c.item;
    }
    // The flags tell whether a number was given, not whether it survived: -0.5 is clamped to 0 and
    // still sets hasAudioDelay, while the string "1" does not.
    EXPECT_TRUE(readOne(R"({"audioDelaySeconds": -0.5})").hasAudioDelay);
    EXPECT_FALSE(readOne(R"({"audioDelaySeconds": "1"})").hasAudioDelay);
    EXPECT_TRUE(readOne(R"({"damageDelaySeconds": 45})").hasDamageDelay);
}

TEST(PetSkillAniEffectConfig, ReadsPlacementAndSubEffects)
{
    // Members of the wrong type keep their defaults without failing the parse: offsetY stays 0 for
    // "no", and subEffect2 stays unconfigured for 5.
    const PetSkillEffectItem item = readOne(R"({"effectId": 4101, "offsetX": 12.5, "offsetY": "no", "scaleX": 2,
        "rotation": 90, "timingMode": "after", "mirrorWithPet": false, "followPet": true, "animSpeed": 1.5,
        "petOffsetX": 30, "petOffsetY": -10, "effectId2": 9,
        "subEffect1": {"effectId": 4102, "scale": 2, "scaleX": 3, "layer": "below", "timeOffset": 0.4, "petOffsetX": 7},
        "subEffect2": 5})");
    EXPECT_EQ(item.effectId, 4101);
    EXPECT_FLOAT_EQ(item.offsetX, 12.5f);
    EXPECT_FLOAT_EQ(item.offsetY, 0.0f);
    EXPECT_FLOAT_EQ(item.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(item.scaleY, 1.0f);
    EXPECT_FLOAT_EQ(item.rotation, 90.0f);
    EXPECT_TRUE(item.hasTiming);
    EXPECT_EQ(item.timingMode, "after");
    EXPECT_FALSE(item.mirrorWithPet);
    EXPECT_TRUE(item.followPet);
    EXPECT_FLOAT_EQ(item.animSpeed, 1.5f);
    EXPECT_FLOAT_EQ(item.petOffsetX, 30.0f);
    EXPECT_FLOAT_EQ(item.petOffsetY, -10.0f);
    EXPECT_EQ(item.subEffect1.effectId, 4102);
    EXPECT_FLOAT_EQ(item.subEffect1.scaleX, 2.0f); // "scale" wins over "scaleX"
    EXPECT_FLOAT_EQ(item.subEffect1.scaleY, 2.0f);
    EXPECT_EQ(item.subEffect1.layer, "below");
    // This sub effect gives a timeOffset but no timingMode; it still counts as having timing, and
    // its mode stays "parallel".
    EXPECT_TRUE(item.subEffect1.hasTiming);
    EXPECT_EQ(item.subEffect1.timingMode, "parallel");
    EXPECT_FLOAT_EQ(item.subEffect1.timeOffset, 0.4f);
    EXPECT_TRUE(item.subEffect1.configured);
    EXPECT_FALSE(item.subEffect2.configured);
    EXPECT_EQ(item.subEffect2.effectId, 0);
    // The baseline of an empty item: the mode reads "parallel" here as well, so only hasTiming
    // tells a default from a given value.
    const PetSkillEffectItem plain = readOne("{}");
    EXPECT_FALSE(plain.hasTiming);
    EXPECT_EQ(plain.timingMode, "parallel");
    EXPECT_FLOAT_EQ(readOne(R"({"scale": 3})").scaleX, 1.0f); // only sub effects know "scale"
}

TEST(PetSkillAniEffectConfig, DocumentErrorsAndTemplateNames)
{
    PetSkillAniEffectConfig config;
    std::string error;
    EXPECT_FALSE(config.parseJson("{\"pets\": ", &error));
    EXPECT_EQ(error, "JSON parse error in pet_skill_ani_effect.json");
    // Well-formed JSON with a root that is not an object gets the same message as a syntax error;
    // only a bad "pets" member has its own.
    EXPECT_FALSE(config.parseJson("[1]", &error));
    EXPECT_EQ(error, "JSON parse error in pet_skill_ani_effect.json");
    EXPECT_FALSE(config.parseJson(R"({"pets": []})", &error));
    EXPECT_EQ(error, "Missing 'pets' root object in pet_skill_ani_effect.json");
    // Callers may pass null for the error text, even when parsing fails.
    EXPECT_FALSE(config.parseJson(R"({"pet": {}})", nullptr));

    ASSERT_TRUE(config.parseJson(R"({"pets": {
        "abc": {"basic_attack": {"effectId": 1}}, "0": {"basic_attack": {"effectId": 2}},
        "-3": {"basic_attack": {"effectId": 3}}, "99999999999": {"basic_attack": {"effectId": 4}},
        "17": {"basic_attack": {"effectId": 5}, "normal_skill": {"effectId": 6}, "bad": 3},
        "17abc": {"basic_attack": {"effectId": 7}}, "18": "none"}})",
                                 &error));
    // Template names must start with a positive number, and both the template and its skill
    // entries must be objects, so "18": "none" and "bad": 3 leave nothing to find.
    EXPECT_FALSE(config.hasConfig(0, "basic_attack"));
    EXPECT_FALSE(config.hasConfig(-3, "basic_attack"));
    EXPECT_FALSE(config.hasConfig(18, "basic_attack"));
    EXPECT_FALSE(config.hasConfig(17, "bad"));
    EXPECT_EQ(config.getConfig(17, "basic_attack", 0).effectId, 7); // the later "17abc" replaced it
    // Replacement works per skill key, not per template: "17abc" brought only a basic_attack, so
    // the normal_skill of "17" is still there.
    EXPECT_EQ(config.getConfig(17, "normal_skill", 0).effectId, 6);
    EXPECT_EQ(config.getConfig(1410065407, "basic_attack", 0).configured, false);
    EXPECT_EQ(PetSkillAniEffectConfig::makeKey(17, "basic_attack"), "17:basic_attack");
}

TEST(PetSkillAniEffectConfig, LookupFallsBackToNormalSkillAndDefaults)
{
    PetSkillAniEffectConfig config;
    std::string error;
    // The defaults have no "pets" wrapper and name sub effects by flat ids. A negative id such as
    // -1 reads as 0, and an effectId of 2.5 is not taken.
    ASSERT_TRUE(config.parseDefaultsJson(R"({"20": {"basic_attack": {"effectId": 4200, "subEffect1Id": 4201,
        "subEffect2Id": -1}, "normal_skill": {"effectId": 4300, "subEffect2Id": 4302}},
        "21": {"special_skill": {"effectId": 2.5}}, "x": {"basic_attack": {"effectId": 1}}})"));
    ASSERT_TRUE(config.parseJson(R"({"pets": {"17": {"normal_skill": {"effectId": 4100, "audioDelaySeconds": 0.4}},
        "19": {"normal_skill": {"audioDelaySeconds": 0.6}, "special_skill": {"effectId": 0}}}})",
                                 &error));

    // Template 17 has no special_skill, so its normal_skill item answers, and its 4100 beats the
    // passed fallback of 1.
    const PetSkillEffectItem special = config.getConfig(17, "special_skill", 1);
    EXPECT_EQ(special.effectId, 4100);
    EXPECT_TRUE(special.configured);
    EXPECT_FLOAT_EQ(special.audioDelaySeconds, 0.4f);
    const PetSkillEffectItem own = config.getConfig(19, "special_skill", 4000);
    EXPECT_EQ(own.effectId, 4000); // no effect of its own: the fallback
    // The delay is inherited separately from the effect: special_skill gives none, so the 0.6 of
    // normal_skill fills in.
    EXPECT_FLOAT_EQ(own.audioDelaySeconds, 0.6f);

    // A template in neither document gets a bare item that carries the fallback effect and stays
    // unconfigured.
    const PetSkillEffectItem none = config.getConfig(55, "basic_attack", 4100);
    EXPECT_EQ(none.effectId, 4100);
    EXPECT_EQ(none.subEffect1.effectId, 0);
    EXPECT_EQ(none.subEffect2.effectId, 0);
    EXPECT_FALSE(none.configured);

    const PetSkillEffectItem byDefault = config.getConfig(20, "basic_attack", 1);
    EXPECT_EQ(byDefault.effectId, 4200);
    EXPECT_EQ(byDefault.subEffect1.effectId, 4201);
    EXPECT_EQ(byDefault.subEffect2.effectId, 0);
    // The step from special_skill to normal_skill works among the defaults too, and brings the sub
    // effect 4302 along.
    const PetSkillEffectItem specialByDefault = config.getConfig(20, "special_skill", 1);
    EXPECT_EQ(specialByDefault.effectId, 4300);
    EXPECT_EQ(specialByDefault.subEffect2.effectId, 4302);
    EXPECT_EQ(config.getConfig(21, "special_skill", 8).effectId, 8); // not an integer

    struct Case {
        int templateId;
        const char* key;
        bool has;
    };
    // hasConfig follows the same fallbacks as the lookup: defaults count, and special_skill may
    // borrow from normal_skill. basic_attack borrows nothing, so template 17 has none.
    for (const Case c :
         {Case{17, "normal_skill", true}, Case{17, "special_skill", true}, Case{17, "basic_attack", false},
          Case{20, "basic_attack", true}, Case{20, "special_skill", true}, Case{21, "special_skill", false},
          Case{55, "normal_skill", false}})
        EXPECT_EQ(config.hasConfig(c.templateId, c.key), c.has) << c.templateId << " " << c.key;
    EXPECT_FALSE(config.parseDefaultsJson("[]"));
}

TEST(PetSkillAniEffectConfig, ResolvedEffectIds)
{
    PetSkillEffectItem configured;
    configured.configured = true;
    PetSkillEffectItem byDefault;
    byDefault.subEffect2.effectId = 77;
    struct Case {
        const char* name;
        PetSkillEffectItem item;
        int itemEffect;
        int mainEffect;
        int main;
        int sub1;
        int sub2;
    };
    // The main id is the first nonzero one of the item's effect, the main effect argument and the
    // 3 passed after it. A configured item decides its sub effects alone, so its zeros stay 0.
    // With an unconfigured item the passed 8 and 9 fill the gaps: the first sub effect becomes 8,
    // while the item's own 77 wins over 9.
    const Case cases[] = {
        {"configured without subs", configured, 0, 5, 5, 0, 0},
        {"default item lets subs through", byDefault, 0, 0, 3, 8, 77},
        {"item effect first", byDefault, 9, 5, 9, 8, 77},
    };
    // Taken by value because the loop writes the effect id into its copy of a const table.
    for (Case c : cases) {
        c.item.effectId = c.itemEffect;
        const auto ids = qarn::pet::resolvedPetSkillEffectIds(c.item, c.mainEffect, 3, 8, 9);
        EXPECT_EQ(ids.main, c.main) << c.name;
        EXPECT_EQ(ids.subEffect1, c.sub1) << c.name;
        EXPECT_EQ(ids.subEffect2, c.sub2) << c.name;
    }
}

TEST(DamageHitTiming, NormalizeAndHitTimes)
{
    struct Case {
        int count;
        float interval;
        std::vector<float> times;
        int countAfter;
        float intervalAfter;
        size_t timesAfter;
    };
    // An interval that is NaN or infinite falls back to 0.2, while a finite one is clamped, so 0
    // becomes 0.05 and 3 becomes 2. Times are cleared when they descend, contain NaN or are fewer
    // than the hits, as with two times for three hits.
    const Case cases[] = {
        {0, NAN, {}, 1, 0.2f, 0},
        {9, 0.0f, {}, 8, 0.05f, 0},
        {2, 3.0f, {0.1f, 0.2f}, 2, 2.0f, 2},
        {2, 0.3f, {0.2f, 0.1f}, 2, 0.3f, 0},
        {1, INFINITY, {NAN}, 1, 0.2f, 0},
        {3, 0.3f, {0.1f, 0.2f}, 3, 0.3f, 0},
    };
    for (Case c : cases) {
        // Changes its three arguments in place, hence the copy of each case.
        qarn::pet::normalizeDamageHitTiming(c.count, c.interval, c.times);
        EXPECT_EQ(c.count, c.countAfter);
        EXPECT_FLOAT_EQ(c.interval, c.intervalAfter);
        EXPECT_EQ(c.times.size(), c.timesAfter);
    }

    using qarn::pet::damageHitTime;
    // Hits past the end of the list continue from its last time by the interval: hit 2 is 0.5 +
    // 0.1 and hit 3 is 0.5 + 2 * 0.1.
    EXPECT_FLOAT_EQ(damageHitTime(2, 0.0f, 0.1f, {0.3f, 0.5f}), 0.6f);
    EXPECT_FLOAT_EQ(damageHitTime(3, 0.0f, 0.1f, {0.3f, 0.5f}), 0.7f);
    EXPECT_FLOAT_EQ(damageHitTime(1, 0.0f, 0.1f, {0.3f, 0.5f}), 0.5f);
    // Without a list the times are evenly spaced from the delay: 0.2 + 2 * 0.15 = 0.5. A negative
    // index counts as the first hit.
    EXPECT_FLOAT_EQ(damageHitTime(2, 0.2f, 0.15f, {}), 0.5f);
    EXPECT_FLOAT_EQ(damageHitTime(-4, 0.2f, 0.15f, {}), 0.2f);

    PetSkillEffectItem item;
    item.damageDelaySeconds = 0.4f; // counts only when it was given
    item.damageHitIntervalSeconds = 0.1f;
    EXPECT_FLOAT_EQ(item.damageHitTime(1), 0.1f);
    item.hasDamageDelay = true;
    // Now the delay takes part: 0.4 + 1 * 0.1.
    EXPECT_FLOAT_EQ(item.damageHitTime(1), 0.5f);
}

TEST(PetSkillAniEffectConfig, LoadsBothDocumentsOnceFromTheArchive)
{
    replaytest::PackageRoot package;
    package.writeArchive(
        {{"config/pet_effects_default.json", R"({"30": {"basic_attack": {"effectId": 4500}}})"},
         {"config/pet_skill_ani_effect.json", R"({"pets": {"31": {"basic_attack": {"effectId": 4600}}}})"}});
    qarn::assets::BootstrapResources reader;
    PetSkillAniEffectConfig config;
    EXPECT_FALSE(config.loaded());
    EXPECT_TRUE(config.loadFrom(reader));
    EXPECT_TRUE(config.loaded());
    // Template 30 appears only in the defaults and 31 only in the main document, so the two
    // lookups together prove that both were read.
    EXPECT_EQ(config.getConfig(30, "basic_attack", 0).effectId, 4500);
    EXPECT_EQ(config.getConfig(31, "basic_attack", 0).effectId, 4600);

    // Loaded once: a changed archive is not read again.
    package.writeArchive({{"config/pet_skill_ani_effect.json", R"({"pets": {"32": {"basic_attack": {}}}})"}});
    // A new reader rules out that old data comes from the first one; the config itself declines to
    // load again, yet still returns true.
    qarn::assets::BootstrapResources another;
    EXPECT_TRUE(config.loadFrom(another));
    EXPECT_FALSE(config.hasConfig(32, "basic_attack"));
}

TEST(PetSkillAniEffectConfig, FallsBackToLooseFilesAndSurvivesBrokenDocuments)
{
    struct Case {
        const char* name;
        const char* path;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"loose file", "assets/config/pet_skill_ani_effect.json", R"({"pets": {"40": {"normal_skill": {}}}})", true},
        {"bootstrap folder", "assets/bootstrap/config/pet_skill_ani_effect.json",
         R"({"pets": {"40": {"normal_skill": {}}}})", true},
        {"broken", "assets/config/pet_skill_ani_effect.json", R"({"pets": {"40": )", false},
        {"nothing", "assets/elsewhere.json", "{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replaytest::PackageRoot package; // no archive at all
        package.write(c.path, c.text);
        qarn::assets::BootstrapResources reader;
        PetSkillAniEffectConfig config;
        // Loading succeeds and counts as done even when the document is broken or absent; the
        // lookups then live on fallbacks.
        EXPECT_TRUE(config.loadFrom(reader));
        EXPECT_TRUE(config.loaded());
        EXPECT_EQ(config.hasConfig(40, "normal_skill"), c.found);
        // True in every case, since a normal_skill entry never stands in for basic_attack and the
        // passed 4100 is used.
        EXPECT_EQ(config.getConfig(40, "basic_attack", 4100).effectId, 4100);
    }
}
