/*
 * Compares the content path builders with literal texts for names, numeric ids and a plain
 * three-part join.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "assets/AssetPaths.h"

using qarn::assets::iconAssetPath;
using qarn::assets::imageAssetPath;
using qarn::assets::joinPath;

// The paths the lists load by: the same text as the concatenations they replace, ids of every width.
TEST(AssetPaths, MakeTheContentPathsOfNamesAndIds)
{
    // The int64_t limits give the longest ids, the minimum taking 20 characters with its sign. The
    // 300-character name makes a path of 12 + 300 + 4 = 316 characters. An empty name is not
    // refused and leaves a bare ".bin".
    const struct {
        std::string made;
        std::string expected;
    } cases[] = {
        {imageAssetPath("img7365"), "/assets/imgs/img7365.bin"},
        {iconAssetPath("11102"), "/assets/icons/11102.bin"},
        {iconAssetPath(0), "/assets/icons/0.bin"},
        {iconAssetPath(-7), "/assets/icons/-7.bin"},
        {iconAssetPath(std::numeric_limits<int64_t>::min()), "/assets/icons/-9223372036854775808.bin"},
        {iconAssetPath(std::numeric_limits<int64_t>::max()), "/assets/icons/9223372036854775807.bin"},
        {joinPath("/assets/ani/", std::string(300, 'x'), ".bin"), "/assets/ani/" + std::string(300, 'x') + ".bin"},
        {imageAssetPath(""), "/assets/imgs/.bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.made, c.expected);
}
