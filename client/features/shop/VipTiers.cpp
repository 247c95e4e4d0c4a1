/*
 * Turns tier text, read from a config file or assembled in code, into a table of levels, diamond
 * amounts, coloured lines and gifts. parseVipTierText splits the fields and
 * parseVipDescriptionLines reads the markup, where '_' ends a display line and '*' with two digits
 * switches colour; the built-in tiers go through that same markup parser. Gifts are not part of
 * the text but are picked by level from a fixed table. sampleVipTiers loads on its first call and
 * keeps the result, so a later change to the file has no effect on a running process.
 */
#include "VipTiers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "assets/AssetPaths.h"
#include "assets/BootstrapResources.h"
#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"

namespace qarn::vip {

// Indexed by level - 1: level 3 needs 1000. The array size follows FallbackMaxSampleVip, and
// raising that without adding values here would leave zeros at the end.
const std::array<int32_t, FallbackMaxSampleVip> FallbackDiamonds = {
    200, 500, 1000, 2000, 3000, 5000, 7500, 10000, 15000, 30000, 50000, 75000, 100000, 150000, 200000, 400000,
    400000, 500000};

namespace {

// Leaves isPet and petId at their defaults, false and 0.
SampleGiftItem gift(int32_t templateId, int32_t itemType, int32_t rankId, const std::string& iconPath,
                    const std::string& name, int32_t quantity)
{
    SampleGiftItem g;
    g.templateId = templateId;
    g.itemType = itemType;
    g.rankId = rankId;
    g.iconPath = iconPath;
    g.name = name;
    g.quantity = quantity;
    return g;
}

// Equipment fragments: their rank decides the name's letter.
SampleGiftItem fragment(int32_t templateId, int32_t rankId, int32_t quantity)
{
    // Indexed directly by rankId without a check, so ranks must stay within 0 to 7; rank 5 gives
    // "S" and rank 7 "SSS".
    static const char* const kLetters[] = {"", "D", "C", "B", "A", "S", "SS", "SSS"};
    // Dropping the last two digits gives the icon id: 510101 becomes 5101.
    const std::string icon = assets::iconAssetPath(templateId / 100);
    return gift(templateId, 8, rankId, icon, std::string("Mảnh trang bị ") + kLetters[rankId], quantity);
}

// Looks up type and name by id, so a new id used in giftTable also needs an entry in kItems.
SampleGiftItem item(int32_t templateId, int32_t quantity)
{
    struct Known {
        int32_t id;
        int32_t type;
        const char* name;
    };
    static const Known kItems[] = {
        {1015, 2, "Rương Bạc"},         {1018, 3, "Chìa Khóa Bạc"},     {1016, 2, "Rương Vàng"},
        {1019, 3, "Chìa Khóa Vàng"},    {1017, 2, "Rương Bạch Kim"},    {1020, 3, "Chìa Bạch Kim"},
        {1805, 2, "Thuốc EXP Lớn"},     {1806, 2, "Thuốc EXP Cực Lớn"}, {2, 0, "Túi Xu"}};
    for (const Known& k : kItems) {
        if (k.id == templateId)
            return gift(k.id, k.type, 0, assets::iconAssetPath(k.id), k.name, quantity);
    }
    // An unlisted id still yields a gift with its id and quantity, but with type 0 and neither
    // name nor icon.
    return gift(templateId, 0, 0, "", "", quantity);
}

// Row level - 1 holds that level's three gifts. The row count is not checked against
// FallbackMaxSampleVip, so raising that constant needs new rows too, or sampleGiftsForLevel would
// index past the end.
const std::vector<std::array<SampleGiftItem, 3>>& giftTable()
{
    // Built once, safe against a concurrent first use (magic statics); holds no engine objects.
    static const std::vector<std::array<SampleGiftItem, 3>> table = {
        {fragment(510101, 2, 1), item(1015, 10), item(1018, 10)},
        {fragment(510101, 2, 1), item(1015, 15), item(1018, 15)},
        {fragment(530101, 3, 1), item(1015, 20), item(1018, 20)},
        {fragment(530101, 3, 1), item(1805, 10), item(2, 1)},
        {fragment(560101, 4, 1), item(1016, 20), item(1019, 20)},
        {fragment(560101, 4, 1), item(1016, 30), item(1019, 30)},
        {fragment(540201, 5, 1), item(1016, 35), item(1019, 35)},
        {fragment(540201, 5, 1), item(1016, 45), item(1019, 45)},
        {fragment(540301, 5, 1), item(1016, 50), item(1019, 50)},
        {fragment(540101, 5, 1), item(1016, 60), item(1019, 60)},
        {fragment(540101, 5, 2), item(1017, 40), item(1020, 40)},
        {fragment(540101, 6, 2), item(1017, 50), item(1020, 50)},
        {fragment(540201, 6, 3), item(1017, 60), item(1020, 60)},
        {fragment(540301, 6, 3), item(1806, 30), item(1017, 80)},
        {fragment(540101, 7, 5), item(1017, 100), item(1020, 100)},
        {fragment(540201, 7, 5), item(1017, 120), item(1020, 120)},
        {fragment(540301, 7, 5), item(1017, 150), item(1020, 150)},
        {fragment(540101, 7, 8), item(1017, 200), item(1020, 200)},
    };
    return table;
}

// Matches plain ASCII only, so the bytes of multi-byte UTF-8 letters are never taken for spaces.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One display line's runs; a flush keeps a run only when its normalised text is not empty.
void flush(std::string& buffer, const cocos2d::Color4B& color, VipFormattedLine& line)
{
    std::string text = normalizeVipSegmentWhitespace(buffer);
    // Cleared even when the run is dropped, so blanks between two colour codes do not leak into
    // the next run.
    buffer.clear();
    if (!text.empty())
        line.runs.push_back({std::move(text), color});
}

} // namespace

int32_t parseVipInteger(const std::string& text)
{
    size_t i = 0;
    // Vertical tab and form feed are added here because isSpace leaves them out.
    while (i < text.size() && (isSpace(text[i]) || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    // Takes a single sign; "+-5" therefore stops at the '-' and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // 64 bits leave room for one more digit after the cap. The cap is 2147483648, the magnitude of
    // INT32_MIN, so "-2147483648" comes out exact while "99999999999" ends as 2147483647.
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1; // saturate; the rest cannot bring it back
    }
    if (negative)
        return static_cast<int32_t>(std::max<int64_t>(-value, INT32_MIN));
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

// Collapses each stretch of whitespace to one space, trims both ends and turns the full-width
// colon into ':'.
std::string normalizeVipSegmentWhitespace(const std::string& text)
{
    std::string out;
    bool pendingSpace = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The three UTF-8 bytes EF BC 9A are the full-width colon. The length test comes first so
        // a cut-off sequence at the end is copied as it is.
        if (static_cast<unsigned char>(c) == 0xEF && i + 2 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) == 0xBC && static_cast<unsigned char>(text[i + 2]) == 0x9A) {
            c = ':';
            i += 2;
        }
        if (isSpace(c)) {
            // A space is only remembered here and written before the next visible character, so
            // trailing blanks vanish; leading ones are not remembered because out is still empty.
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

// Codes without a case, such as the 07 in the built-in texts, give the body brown.
cocos2d::Color4B colorForVipCode(int32_t code)
{
    switch (code) {
    case 5: return cocos2d::Color4B(42, 132, 46, 255);
    case 6: return cocos2d::Color4B(38, 108, 186, 255);
    case 8: return cocos2d::Color4B(148, 52, 168, 255);
    case 9: return cocos2d::Color4B(205, 102, 20, 255);
    case 11: return VipHighlightRedColor;
    default: return VipBodyBrownColor;
    }
}

// Example: "*07 A_*11 B" gives two lines, "A" in brown and "B" in red. Text with nothing visible
// gives an empty list.
std::vector<VipFormattedLine> parseVipDescriptionLines(const std::string& text)
{
    std::vector<VipFormattedLine> lines;
    size_t start = 0;
    while (true) {
        // Without a further '_', find returns npos and min turns it into the text's end, which
        // also ends the loop below.
        const size_t end = std::min(text.find('_', start), text.size());
        const std::string piece = text.substr(start, end - start);
        VipFormattedLine line;
        // The colour starts afresh on each display line; a code does not carry over a '_'.
        cocos2d::Color4B color = VipBodyBrownColor;
        std::string buffer;
        for (size_t i = 0; i < piece.size();) {
            // A '*' not followed by two digits stays in the text as an ordinary character.
            if (piece[i] == '*' && i + 2 < piece.size() && isDigit(piece[i + 1]) && isDigit(piece[i + 2])) {
                // The text so far must be flushed before the colour changes, or it would take the
                // new colour.
                flush(buffer, color, line);
                color = colorForVipCode(10 * (piece[i + 1] - '0') + (piece[i + 2] - '0'));
                i += 3;
                while (i < piece.size() && piece[i] == ' ')
                    ++i;
                continue;
            }
            buffer += piece[i++];
        }
        flush(buffer, color, line);
        // Lines without a visible run are dropped, so doubled or trailing '_' make no blank lines.
        if (!line.runs.empty())
            lines.push_back(std::move(line));
        if (end >= text.size())
            break;
        start = end + 1;
    }
    return lines;
}

std::array<SampleGiftItem, 3> sampleGiftsForLevel(int32_t level)
{
    // Levels outside the table borrow the nearest row: level 25 gets the gifts of level 18, level
    // 0 those of level 1.
    const int32_t row = std::clamp(level, MinSampleVip, FallbackMaxSampleVip);
    return giftTable()[static_cast<size_t>(row - 1)];
}

// Fields are split by '|', and the one before the first bar is ignored. "x|3|1000|*11 A|y" gives
// level 3, 1000 diamonds and one red line "A".
std::vector<SampleVipTier> parseVipTierText(const std::string& text)
{
    std::vector<SampleVipTier> tiers;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Four bars are enough: three open the level, diamonds and text fields, and a fourth, if
        // present, closes the text.
        size_t bars[4];
        size_t found = 0;
        for (size_t i = 0; i < line.size() && found < 4; ++i) {
            if (line[i] == '|')
                bars[found++] = i;
        }
        if (found < 3)
            continue;
        const int32_t level = parseVipInteger(line.substr(bars[0] + 1, bars[1] - bars[0] - 1));
        // A heading row with words in the level field parses to 0 and is skipped here.
        if (level < 1)
            continue;
        SampleVipTier tier;
        tier.level = level;
        // Negative amounts become 0.
        tier.diamonds = std::max(0, parseVipInteger(line.substr(bars[1] + 1, bars[2] - bars[1] - 1)));
        const size_t textEnd = found == 4 ? bars[3] : line.size();
        tier.lines = parseVipDescriptionLines(line.substr(bars[2] + 1, textEnd - bars[2] - 1));
        tier.gifts = sampleGiftsForLevel(level);
        tiers.push_back(std::move(tier));
    }
    // Lookups rely on ascending levels. The stable sort keeps file order among equal levels, so
    // tierForLevel returns the earlier of two duplicates.
    std::stable_sort(tiers.begin(), tiers.end(),
              [](const SampleVipTier& a, const SampleVipTier& b) { return a.level < b.level; });
    return tiers;
}

std::vector<SampleVipTier> builtInVipTiers()
{
    std::vector<SampleVipTier> tiers;
    for (int32_t i = 1; i <= FallbackMaxSampleVip; ++i) {
        const std::string n = std::to_string(i);
        // Gives 1, 1, 2 and so on up to 7 for levels 1 to 8, then jumps to 10 at level 9 and
        // reaches 19 at level 18.
        const int32_t tower = i < 9 ? std::max(1, i - 1) : i + 1;
        std::string text = "*07 Nạp tích lũy " + std::to_string(FallbackDiamonds[static_cast<size_t>(i - 1)]) +
            " Kim Cương nhận quyền,quà VIP" + n + ":_";
        if (i == 3)
            text += "*11 Mở công năng Bỏ qua chiến đấu_";
        if (i >= 10)
            text += "*11 Mỗi ngày Làm mới Đạo quán thêm 1 lần_";
        text += "*07 Mỗi ngày làm mới Tháp Thử Luyện thêm " + std::to_string(tower) + " lần_";
        text += "*07 Mỗi ngày Luyện kim " + std::to_string(std::min(200, 5 * i)) + " lần_";
        text += "*07 Mỗi ngày mua Thể lực " + std::to_string(i + 1) + " lần_";
        text += "*07 Mỗi ngày mua Ý chí " + std::to_string(i + 1) + " lần_";
        // The last line needs no '_', since the parser also ends a line at the end of the text.
        text += "*07 Nhận quà VIP" + n;
        SampleVipTier tier;
        tier.level = i;
        tier.diamonds = FallbackDiamonds[static_cast<size_t>(i - 1)];
        tier.lines = parseVipDescriptionLines(text);
        tier.gifts = sampleGiftsForLevel(i);
        tiers.push_back(std::move(tier));
    }
    return tiers;
}

std::vector<SampleVipTier> loadVipTiersFromConfig()
{
    std::string text;
    std::string error;
    // A successful archive read is final: if its text holds no usable tier, the built-in ones are
    // used without trying the search paths.
    if (!assets::BootstrapResources::instance().readString(kVipConfigPath, &text, &error)) {
        // Makes the fallback independent of whatever the failed read left in text.
        text.clear();
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        if (files != nullptr && files->isFileExist(kVipConfigPath))
            text = files->getStringFromFile(kVipConfigPath);
        // Logged when both sources gave nothing; the message carries the archive's error.
        if (text.empty())
            cocos2d::log("VIP config unavailable (%s): %s", kVipConfigPath, error.c_str());
    }
    std::vector<SampleVipTier> tiers = parseVipTierText(text);
    // Guarantees a non-empty table, which tierForLevel needs.
    return tiers.empty() ? builtInVipTiers() : tiers;
}

const std::vector<SampleVipTier>& sampleVipTiers()
{
    // Initialised once even if several threads arrive together, and kept until the process ends,
    // so references to its tiers stay valid.
    static const std::vector<SampleVipTier> tiers = loadVipTiersFromConfig();
    return tiers;
}

int32_t maxSampleVipLevel()
{
    const std::vector<SampleVipTier>& tiers = sampleVipTiers();
    // Returns the highest level, not the number of tiers: levels 1, 2 and 20 give 20.
    return tiers.empty() ? 1 : tiers.back().level;
}

// tiers must not be empty, as front() is read without a check. The result refers into the vector,
// so the vector has to outlive it.
const SampleVipTier& tierForLevel(const std::vector<SampleVipTier>& tiers, int32_t level)
{
    for (const SampleVipTier& tier : tiers) {
        if (tier.level == level)
            return tier;
    }
    // A gap does not pick the nearest tier: with levels 1, 3 and 5, asking for 2 gives 5, and
    // asking for 0 gives 1.
    return tiers.front().level < level ? tiers.back() : tiers.front();
}

const SampleVipTier& sampleTierForLevel(int32_t level) { return tierForLevel(sampleVipTiers(), level); }

} // namespace qarn::vip
