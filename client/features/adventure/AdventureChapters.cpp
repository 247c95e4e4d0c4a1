/*
 * Answers the adventure scene's map questions as plain functions over two fixed node tables and
 * the character's map templates, keeping no state between calls. One scan, highestOpenMap, decides
 * both the starting chapter and where the marker stands, so the two follow the same rule;
 * questDestination ranks by stars and map id and scans on its own. Template pointers handed out
 * point into the profile's own list, so they last only until that list changes.
 */
#include "AdventureChapters.h"

#include <algorithm>
#include <cmath>

namespace qarn::adventure {

using network::CharacterMapTemplate;
using network::CharacterProfile;

const std::vector<AreaPoint>& chapterAreas(int chapter)
{
    // Built once on first use; plain data.
    static const std::vector<AreaPoint> chapterOne = {
        {0, 43, 40},   {101, 20.5f, 29}, {102, 17, 50.5f},    {103, 27, 65},   {104, 49.5f, 69},
        {105, 57, 55}, {106, 61.5f, 38}, {107, 59.5f, 20.5f}, {108, 38, 9.5f}, {109, 79, 47},
        {110, 92, 57}, {111, 81.5f, 12}, {112, 68, 74},       {113, 7, 70},
    };
    static const std::vector<AreaPoint> chapterTwo = {
        {114, 28, 69},    {115, 50, 68.5f}, {116, 32.5f, 52},    {117, 46, 42},    {118, 25.5f, 32.5f},
        {119, 38, 22.5f}, {120, 52, 11.5f}, {121, 65.5f, 21.5f}, {122, 72, 33.5f}, {123, 77, 60},
    };
    return chapter == 2 ? chapterTwo : chapterOne;
}

cocos2d::Vec2 areaNodePosition(const AreaPoint& area, const cocos2d::Size& panel)
{
    // Maps 118, 122 and 120 sit off their table points by these fixed offsets.
    const float shift = area.mapId == 118 || area.mapId == 122 ? -10.f : area.mapId == 120 ? 10.f : 0.f;
    // Percent from the top left becomes an offset from the centre with y upwards: on a 1000 x 500
    // panel, map 101 at (20.5, 29) lands at (-295, 105). The shift is in points and does not scale
    // with the panel.
    return cocos2d::Vec2(panel.width * (area.x / 100.f - 0.5f), panel.height * (0.5f - area.y / 100.f) + shift);
}

int areaNodeZOrder(const AreaPoint& area) { return static_cast<int>(std::trunc(10.f * area.y)) + 20; }

const CharacterMapTemplate* findMapTemplate(const CharacterProfile& profile, int32_t mapId)
{
    const auto found = std::find_if(profile.mapTemplates.begin(), profile.mapTemplates.end(),
                                    [mapId](const CharacterMapTemplate& t) { return t.mapId == mapId; });
    return found == profile.mapTemplates.end() ? nullptr : &*found;
}

bool isMapUnlocked(const CharacterMapTemplate* map, int32_t level)
{
    // The null test comes first, so a failed findMapTemplate result can be passed straight in. A
    // negative unlock level counts as 0.
    return map && map->isEnabled && level >= std::max(0, map->mapLevelUnlock);
}

const CharacterMapTemplate* highestOpenMap(const CharacterProfile& profile, int chapter)
{
    const CharacterMapTemplate* best = nullptr;
    // Starting below 0 lets a map with unlock level 0 be chosen.
    int32_t bestLevel = -1;
    for (const CharacterMapTemplate& t : profile.mapTemplates) {
        if (chapter != 0 && t.chapter != chapter)
            continue;
        if (!t.isEnabled || t.mapLevelUnlock > profile.level || t.mapLevelUnlock < bestLevel)
            continue;
        best = &t;
        bestLevel = t.mapLevelUnlock;
    }
    return best;
}

int firstChapter(const CharacterProfile& profile)
{
    const CharacterMapTemplate* highest = highestOpenMap(profile, 0);
    return highest && highest->chapter == 2 ? 2 : 1;
}

int32_t chapterCurrentMap(const CharacterProfile& profile, int chapter)
{
    const CharacterMapTemplate* highest = highestOpenMap(profile, chapter == 2 ? 2 : 1);
    return highest ? highest->mapId : 0;
}

int32_t questDestination(const CharacterProfile& profile, bool opensBossStages, int32_t current)
{
    const CharacterMapTemplate* best = nullptr;
    for (const CharacterMapTemplate& c : profile.mapTemplates) {
        if (!c.isEnabled || c.mapLevelUnlock > profile.level || (opensBossStages && c.mapId == 101))
            continue;
        if (!best) {
            best = &c;
            continue;
        }
        // Stars are only tested for being there, not compared: with 9 on map 101, 1 on 102 and
        // none on 103, the answer is 102. A starless map cannot displace a starred one.
        const bool moreStars = c.currentStars > 0 && (best->currentStars == 0 || best->mapId < c.mapId);
        const bool lowerWithoutStars = c.currentStars == 0 && best->currentStars == 0 && c.mapId < best->mapId;
        if (moreStars || lowerWithoutStars)
            best = &c;
    }
    return best ? best->mapId : current;
}

} // namespace qarn::adventure
