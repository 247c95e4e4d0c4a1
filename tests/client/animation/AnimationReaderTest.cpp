/*
 * Feeds damaged, shortened and hand-written packages to the animation reader and checks the error
 * text or the values it takes over. A package is eight bytes of magic, the header's length as a
 * little-endian 32-bit number, the JSON header and then the atlas image. The tests also pin the
 * order of the checks: size, magic and length come before the JSON is parsed. The last test
 * follows an accepted package into the texture cache and the byte total.
 */
#include "AnimationTestSupport.h"

#include <cmath>

#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "platform/ByteOrder.h"

namespace animtest {
namespace {

using Fault = anim::AnimationFault;

class AnimationReader : public SceneTest { };

TEST_F(AnimationReader, EveryDamagedFileIsRefusedWithItsText)
{
    struct Case {
        Fault fault;
        const char* text;
        size_t index;
    };
    const Case cases[] = {
        {Fault::TooShort, "Animation package is empty or missing the animation role.",
         qarn::localization::vi::kAnimationMissing},
        {Fault::BadMagic, "Animation magic ANIBIN1 is invalid.", qarn::localization::vi::kAnimationBadMagic},
        {Fault::EmptyHeader, "Animation metadata or atlas payload is truncated.",
         qarn::localization::vi::kAnimationTruncated},
        {Fault::MissingAtlas, "Animation metadata or atlas payload is truncated.",
         qarn::localization::vi::kAnimationTruncated},
        {Fault::MalformedHeader, "Animation metadata is malformed.",
         qarn::localization::vi::kAnimationMetadataMalformed},
        {Fault::MissingFrameRate, "Animation metadata is malformed.",
         qarn::localization::vi::kAnimationMetadataMalformed},
        {Fault::UndecodableAtlas, "Cannot decode animation atlas image.",
         qarn::localization::vi::kAnimationAtlasUndecodable},
        {Fault::MalformedFrame, "Animation contains a malformed frame.",
         qarn::localization::vi::kAnimationMalformedFrame},
        {Fault::NoFrames, "Animation has no playable frames.", qarn::localization::vi::kAnimationNoFrames},
    };
    for (const Case& c : cases) {
        const std::string id = uniqueName("damaged");
        // Filled beforehand, so the comparison below proves that a refusal really writes its own
        // text.
        std::string error = "untouched";
        EXPECT_EQ(BinAnimationPlayer::create(animationAsset(id, fileOf(smallSpec(id), c.fault)), &error), nullptr)
            << c.text;
        EXPECT_EQ(error, c.text);
        // The reader's message and the entry at this index must be the same string to the letter,
        // so rewording one means rewording the other.
        EXPECT_STREQ(qarn::localization::localVi[c.index], c.text);
        // A refused package leaves no bytes on the cache's account.
        EXPECT_EQ(BinAnimationPlayer::cachedMemoryBytes(), 0u) << c.text;
    }
}

TEST_F(AnimationReader, SizeAndLengthChecksAtTheirBoundaries)
{
    const std::vector<uint8_t> good = fileOf(smallSpec("bounds"));
    // Makes a copy of the good file and overwrites only the length field, which starts at byte 8,
    // right behind the magic.
    auto withLength = [&](uint32_t length) {
        std::vector<uint8_t> file = good;
        cocos2d::ext::writeLe32(file.data() + 8, length);
        return file;
    };
    // Magic and length field only: the length still promises a header that is no longer there.
    const std::vector<uint8_t> magicOnly(good.begin(), good.begin() + 12);
    // The longest header the file has room for. With 1,012 bytes it would be 1,000, filling bytes
    // 12 to 1,011 and leaving none for the atlas.
    const uint32_t toTheEnd = static_cast<uint32_t>(good.size() - 12);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* text;
    };
    // The atlas needs at least one byte, so a header that ends with the file is refused.
    // 0xFFFFFFF8 + 12 would wrap to 4 in 32 bits and seem to fit, so the check must not be
    // reckoned in that width. One byte less passes the length check; the reader then parses atlas
    // bytes as JSON and reports malformed metadata instead.
    const Case cases[] = {
        {"11 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11),
         "Animation package is empty or missing the animation role."},
        {"12 bytes with the right magic", magicOnly, "Animation metadata or atlas payload is truncated."},
        {"a header reaching exactly the end", withLength(toTheEnd),
         "Animation metadata or atlas payload is truncated."},
        {"a header length that would wrap in 32 bits", withLength(0xFFFFFFF8u),
         "Animation metadata or atlas payload is truncated."},
        {"a header one byte short leaves one atlas byte", withLength(toTheEnd - 1), "Animation metadata is malformed."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(BinAnimationPlayer::create(animationAsset(uniqueName("edge"), c.file), &error), nullptr) << c.what;
        EXPECT_EQ(error, c.text) << c.what;
    }
    std::string error;
    MaterializedAsset noRole = animationAsset("norole", good);
    // The bytes are good, but without a role the reader does not find the file and answers as for
    // an empty package.
    noRole.roles.clear();
    EXPECT_EQ(BinAnimationPlayer::create(noRole, &error), nullptr);
    EXPECT_EQ(error, "Animation package is empty or missing the animation role.");
}

TEST_F(AnimationReader, HeaderValuesAreReadWithTheirDefaultsAndLimits)
{
    // The inside of a frame object without its braces, so that a case can append "times" to it.
    const std::string frame =
        R"("x": 1, "y": 1, "width": 8, "height": 8, "sourceSizeWidth": 16, "sourceSizeHeight": 16)";
    struct Case {
        const char* what;
        std::string header;
        const char* error; // null: accepted
        float frameRate;
        float duration;
    };
    // The duration is the number of slots divided by the frame rate. A rate of 0.25 is raised to
    // 1, so one slot lasts a second. "times" of 0 or 2.5 count as one slot each: 2 / 10 = 0.2. A
    // value of 3 gives 0.3, while 2,000,000,000 is refused rather than building a list of that
    // length. Elements that are no objects are passed over, but an object with a missing, zero or
    // textual field refuses the whole animation.
    const Case cases[] = {
        {"a slow frame rate counts as 1", R"({"frameRate": 0.25, "frames": [{)" + frame + "}]}", nullptr, 1, 1},
        {"times 0 and 2.5 fill one slot each",
         R"({"frameRate": 10, "frames": [{)" + frame + R"(, "times": 0}, {)" + frame + R"(, "times": 2.5}]})", nullptr,
         10, 0.2f},
        {"times 3 fills three slots", R"({"frameRate": 10, "frames": [{)" + frame + R"(, "times": 3}]})", nullptr, 10,
         0.3f},
        {"elements that are not objects are skipped", R"({"frameRate": 10, "frames": ["x", 4, [], {)" + frame + "}]}",
         nullptr, 10, 0.1f},
        {"a width of 0 is a malformed frame",
         R"({"frameRate": 10, "frames": [{"x": 0, "y": 0, "width": 0, "height": 8, "sourceSizeWidth": 8, "sourceSizeHeight": 8}]})",
         "Animation contains a malformed frame.", 0, 0},
        {"a missing source size is a malformed frame",
         R"({"frameRate": 10, "frames": [{"x": 0, "y": 0, "width": 8, "height": 8, "sourceSizeWidth": 8}]})",
         "Animation contains a malformed frame.", 0, 0},
        {"a number given as text is a malformed frame",
         R"({"frameRate": 10, "frames": [{"x": "0", "y": 0, "width": 8, "height": 8, "sourceSizeWidth": 8, "sourceSizeHeight": 8}]})",
         "Animation contains a malformed frame.", 0, 0},
        {"a timeline of millions of slots is refused",
         R"({"frameRate": 10, "frames": [{)" + frame + R"(, "times": 2000000000}]})",
         "Animation contains a malformed frame.", 0, 0},
        {"a root that is an array", R"([{"frameRate": 10}])", "Animation metadata is malformed.", 0, 0},
        {"frames that are not an array", R"({"frameRate": 10, "frames": {}})", "Animation metadata is malformed.", 0,
         0},
        {"a frame rate given as text", R"({"frameRate": "10", "frames": []})", "Animation metadata is malformed.", 0,
         0},
        {"two root values", R"({"frameRate": 10, "frames": []} {})", "Animation metadata is malformed.", 0, 0},
        {"no frames at all", R"({"frameRate": 10, "frames": []})", "Animation has no playable frames.", 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto* player =
            BinAnimationPlayer::create(animationAsset(uniqueName("header"), fileWithHeader(c.header)), &error);
        // Refused cases stop here; the zeros in their rate and duration columns are only fillers.
        if (c.error) {
            EXPECT_EQ(player, nullptr) << c.what;
            EXPECT_EQ(error, c.error) << c.what;
            continue;
        }
        ASSERT_NE(player, nullptr) << c.what << ": " << error;
        EXPECT_EQ(player->getFrameRate(), c.frameRate) << c.what;
        EXPECT_NEAR(player->getDuration(), c.duration, 1e-6) << c.what;
        // The display box starts as the first frame's source size.
        EXPECT_EQ(player->getContentSize(), cocos2d::Size(16, 16)) << c.what;
    }
}

TEST_F(AnimationReader, TheAtlasIsRegisteredUnderTheAssetsTextureKey)
{
    const std::string id = uniqueName("keyed");
    MaterializedAsset asset = animationAsset(id, fileOf(smallSpec(id)));
    asset.sourceGroup = "effects";
    auto* player = BinAnimationPlayer::create(asset);
    ASSERT_NE(player, nullptr);
    cocos2d::Texture2D* texture = cachedTexture("memory-animation://effects/" + id);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(innerSprite(player)->getTexture(), texture);
    // Built from the same spec as the package, so its atlas measures are the ones to expect.
    const anim::BuiltAnimation drawn = built(smallSpec(id));
    EXPECT_EQ(texture->getPixelsWide(), drawn.atlasWidth);
    // The cache counts four bytes for every atlas pixel, not the length of the compressed image in
    // the package.
    EXPECT_EQ(BinAnimationPlayer::cachedMemoryBytes(),
              static_cast<size_t>(drawn.atlasWidth) * static_cast<size_t>(drawn.atlasHeight) * 4);
}

} // namespace
} // namespace animtest
