/*
 * Turns numbers of the character into HUD text and fits or fills the nodes that show them. The
 * formatters keep no state and bring out-of-range input such as negative times back into range
 * before printing. refreshProfileRecoveryValues builds on them: it finds the labels of an open
 * profile dialog by node name and rewrites their text in place.
 */
#include "lobby/hud/HudFormat.h"

#include <algorithm>
#include <sstream>

#include "2d/CCLabel.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "records/CharacterProfile.h"

namespace qarn::lobby {

namespace {

// |n| without overflow at the lowest value.
uint64_t magnitude(int64_t n) { return n < 0 ? uint64_t(0) - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

} // namespace

float clampValue(float value, float low, float high) { return std::min(high, std::max(low, value)); }

// Groups the digits in threes and puts the sign in front: -1234567 becomes "-1,234,567".
std::string formatInteger(int64_t n)
{
    const std::string digits = std::to_string(magnitude(n));
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (n < 0)
        out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits still to be written are a multiple of three; i > 0 keeps
        // one from leading, as in "123,456".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// Takes the largest unit that fits and cuts toward zero, also for negative numbers, because the
// sign is put back after the cut. Below 1000 the number is printed in full.
std::string formatCompactNumber(int64_t n)
{
    struct Unit {
        uint64_t value;
        const char* suffix;
    };
    static const Unit kUnits[] = {{1000000000000ULL, "T"}, {1000000000ULL, "B"}, {1000000ULL, "M"}, {1000ULL, "K"}};
    const uint64_t m = magnitude(n);
    for (const Unit& unit : kUnits) {
        if (m < unit.value)
            continue;
        // The cut is made on whole numbers, so that 1999 is 1.9K and not a rounding of 1.999.
        double x;
        // Under 100 units one decimal is kept: 1999 * 10 / 1000 is 19, giving 1.9K. From 100 units
        // on only whole units remain, so 123456 gives 123K. A zero decimal is not printed: 2000
        // gives 2K.
        if (m < unit.value * 100)
            x = static_cast<double>(m * 10 / unit.value) / 10.0;
        else
            x = static_cast<double>(m / unit.value);
        if (n < 0)
            x = -x;
        std::ostringstream text;
        text << x << unit.suffix;
        return text.str();
    }
    return formatInteger(n);
}

// Negative seconds count as 0. Hours are not wrapped into days: 3725 gives "01:02:05" and 90000
// gives "25:00:00".
std::string formatRecoveryTime(int seconds)
{
    const int s = std::max(0, seconds);
    return localization::formatText("%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

float experiencePercent(int64_t exp, int64_t expMax)
{
    // Avoids a division by zero and shows an empty bar when there is no valid maximum.
    if (expMax < 1)
        return 0.f;
    const float percent = static_cast<float>(exp) * 100.f / static_cast<float>(expMax);
    return clampValue(percent, 0.f, 100.f);
}

std::string formatExperiencePercent(float percent) { return localization::formatText("%.1f%%", percent); }

void fitHudPowerValue(cocos2d::Node* node, const std::string& text)
{
    if (!node)
        return;
    // Undoes the scale of an earlier, longer text, so a value that became short returns to full
    // size.
    node->setScale(1.f);
    if (text.size() <= 6)
        return;
    const float width = node->getContentSize().width;
    const float byWidth = width > 0.f ? 114.f / width : 1.f;
    // The stricter of two limits wins, and the node never grows. For 8 bytes of text and a width
    // of 150, 114 / 150 is 0.76 and 6 / 8 is 0.75, so the scale is 0.75. The length is in bytes,
    // not glyphs.
    node->setScale(std::min(1.f, std::min(byWidth, 6.f / static_cast<float>(text.size()))));
}

// Returns the bar already added to the parent, or null with nothing added when the parent, the
// fill or the timer is missing.
cocos2d::ProgressTimer* addExactProgressFill(cocos2d::Node* parent, cocos2d::Sprite* fill, const cocos2d::Size& size,
                                             const cocos2d::Vec2& position, float percent, int z)
{
    if (!parent || !fill)
        return nullptr;
    cocos2d::ProgressTimer* bar = cocos2d::ProgressTimer::create(fill);
    if (!bar)
        return nullptr;
    bar->setType(cocos2d::ProgressTimer::Type::BAR);
    // A midpoint on the left edge and a change rate along x only make the bar grow from left to
    // right at full height.
    bar->setMidpoint(cocos2d::Vec2(0.f, 0.5f));
    bar->setBarChangeRate(cocos2d::Vec2(1.f, 0.f));
    const cocos2d::Size content = bar->getContentSize();
    // The size is reached by scaling, each axis on its own; an axis with no content size keeps
    // scale 1 instead of dividing by zero.
    if (content.width > 0.f)
        bar->setScaleX(size.width / content.width);
    if (content.height > 0.f)
        bar->setScaleY(size.height / content.height);
    bar->setPercentage(clampValue(percent, 0.f, 100.f));
    bar->setPosition(position);
    parent->addChild(bar, z);
    return bar;
}

namespace {

// Searches depth first and tests a child before its own subtree. The starting node itself is not
// tested, so the name must belong to something below it.
cocos2d::Node* findDescendant(cocos2d::Node* node, const std::string& name)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (child->getName() == name)
            return child;
        if (cocos2d::Node* found = findDescendant(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// Does nothing when the dialog is null or has no "profile-dialog-root" below it.
void refreshProfileRecoveryValues(cocos2d::Node* profileDialog, const network::CharacterProfile& p)
{
    cocos2d::Node* panel = profileDialog ? findDescendant(profileDialog, "profile-dialog-root") : nullptr;
    if (!panel)
        return;
    const std::string collection = localization::formatText(localization::localVi[localization::vi::kCountOfTotal],
                                                            p.petCollections.size(), std::max(0, p.totalPetCount));
    const std::pair<const char*, std::string> values[] = {
        {"profile-stamina-value",
         std::to_string(std::max(0, p.staminaCurrent)) + "/" + std::to_string(std::max(0, p.staminaMax))},
        {"profile-stamina-next", formatRecoveryTime(p.staminaRecoverSeconds)},
        {"profile-stamina-full", formatRecoveryTime(p.staminaFullRecoverSeconds)},
        {"profile-will-value",
         std::to_string(std::max(0, p.willCurrent)) + "/" + std::to_string(std::max(0, p.willMax))},
        {"profile-will-next", formatRecoveryTime(p.willRecoverSeconds)},
        {"profile-will-full", formatRecoveryTime(p.willFullRecoverSeconds)},
        {"profile-collection-count", collection},
    };
    for (const auto& [name, text] : values) {
        // A name that is absent, or that belongs to a node other than a Label, is skipped and the
        // remaining values are still written.
        if (auto* label = dynamic_cast<cocos2d::Label*>(findDescendant(panel, name)))
            label->setString(text);
    }
}

} // namespace qarn::lobby
