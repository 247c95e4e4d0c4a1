/*
 * Sorts items into kinds by type, slot and the digits of the template id, and converts between
 * option text and numbers. Option text is split by parseTreasurePercentOptions; treasureOptionLine
 * then joins the stat name and the formatted percentage in an open or locked template, and cutUtf8
 * bounds the length. Input that does not fit gives 0, an empty string or a dropped entry instead
 * of an error.
 */
#include "items/ItemRules.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "localization/LocalizedText.h"
#include "records/InventoryRecords.h"

namespace qarn::inventory {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The blanks of the classic "space" class, whatever the process locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Bytes of multi-byte letters pass unchanged, so lowering a text byte by byte cannot damage its
// UTF-8.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches `word` at `text[at]`, ASCII letters without regard to case, every other byte exactly.
bool matchesAt(const std::string& text, std::size_t at, const char* word)
{
    // Only the text is lowered, so `word` must be given in lower case. This is a prefix test:
    // whatever follows the word does not matter.
    for (std::size_t i = 0; word[i] != '\0'; ++i) {
        if (at + i >= text.size() || asciiLower(text[at + i]) != word[i])
            return false;
    }
    return true;
}

// A field read as strtol reads it; false when it holds no number or one outside 32 bits.
bool readField(const std::string& field, int32_t* out)
{
    const char* begin = field.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // The explicit limits matter where long has 64 bits; where it has 32, ERANGE covers the same
    // case. Leading blanks and trailing text are accepted: " 101x" reads as 101.
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

} // namespace

WornSlotKind wornSlotKind(int32_t slot)
{
    if (slot >= 1 && slot <= 4)
        return kWornEquipment;
    if (slot == 5 || slot == 6)
        return kWornTreasure;
    // The bag name is empty rather than null, so it can be used as a string without a check.
    return {"", 0};
}

bool isTreasureMaterial(int32_t templateId)
{
    return templateId == 3708 || templateId == 3808 || templateId == 5708 || templateId == 5808;
}

bool isTreasureEquipment(const network::CharacterInventoryItem& item)
{
    return item.type == kItemTypeTreasure && !isTreasureMaterial(item.templateId);
}

bool isSupportedInfoItem(const network::CharacterInventoryItem& item)
{
    return item.type == kItemTypeEquipment || isTreasureEquipment(item);
}

int32_t gemStat(int32_t templateId)
{
    // Example: 6304 is in group 63, so the stat is 3; groups outside 61..65 give 0.
    const int32_t group = templateId / 100;
    return (group >= 61 && group <= 65) ? group - 60 : 0;
}

int32_t gemLevel(int32_t templateId)
{
    // Looks at the last two digits only, so 1204 gives 4 although it is in no gem group.
    // gemCatalogLevel adds the group test.
    const int32_t level = templateId % 100;
    return (level >= 1 && level <= 10) ? level : 0;
}

int32_t gemCatalogLevel(int32_t templateId) { return gemStat(templateId) > 0 ? gemLevel(templateId) : 0; }

int32_t equipmentFragmentRequiredQuantity(const std::string& description)
{
    // Leftmost match first; fewer digits than the run offers can never be followed by a blank or
    // the word, so the longest run (up to four) is the only candidate at each start.
    for (std::size_t start = 0; start < description.size(); ++start) {
        if (!isDigit(description[start]))
            continue;
        // With "12345 manh" the first start reads 1234 and stops at the 5, which fails; the next
        // start reads 2345 and matches.
        std::size_t at = start;
        int32_t value = 0;
        while (at < description.size() && at - start < 4 && isDigit(description[at]))
            value = value * 10 + (description[at++] - '0');
        // The blanks are optional, so "30manh" gives 30 as well.
        while (at < description.size() && isBlank(description[at]))
            ++at;
        // The accented letter is spelled as its UTF-8 bytes and compared exactly, so only its
        // lower-case form matches. A matching 0 ends the search too, and later numbers are not
        // tried.
        if (matchesAt(description, at, "m\xe1\xba\xa3nh") || matchesAt(description, at, "manh"))
            return value > 0 ? value : 0;
    }
    return 0;
}

std::vector<TreasurePercentOption> parseTreasurePercentOptions(const std::string& text)
{
    std::vector<TreasurePercentOption> options;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find(';', position);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(position, end - position);
        // Moved on before any check, so an entry skipped by `continue` cannot be read again
        // forever.
        position = end + 1;
        const std::size_t first = entry.find(',');
        const std::size_t second = first == std::string::npos ? first : entry.find(',', first + 1);
        // An entry needs two commas. Further ones stay in the last field, where the number ends at
        // them: "101,250,3,9" opens at level 3.
        if (second == std::string::npos)
            continue;
        TreasurePercentOption option;
        if (!readField(entry.substr(0, first), &option.statId) ||
            !readField(entry.substr(first + 1, second - first - 1), &option.basisPoints) ||
            !readField(entry.substr(second + 1), &option.openLevel))
            continue;
        if (option.openLevel < 0)
            option.openLevel = 0;
        // The stat range is the one treasureStatName has names for, so each option kept here can
        // be named.
        if (option.statId >= 101 && option.statId <= 105 && option.basisPoints >= 1)
            options.push_back(option);
    }
    return options;
}

std::string formatBasisPoints(int32_t value)
{
    const int32_t whole = value / 100;
    const int32_t rest = value % 100;
    if (rest == 0)
        return std::to_string(whole);
    // The second decimal is needed here: 1205 becomes "12.05", and without the padding zero it
    // would read "12.5". 1250 goes on to the last line and gives "12.5", while 1200 has already
    // returned "12".
    if (rest % 10 != 0)
        return std::to_string(whole) + "." + (rest < 10 ? "0" : "") + std::to_string(rest);
    return std::to_string(whole) + "." + std::to_string(rest / 10);
}

std::string treasureStatName(int32_t statId)
{
    namespace vi = localization::vi;
    switch (statId) {
    case 101: return localization::localVi[vi::kStatHp];
    case 102: return localization::localVi[vi::kStatAttack];
    case 103: return localization::localVi[vi::kStatPhysicalDefense];
    case 104: return localization::localVi[vi::kInventoryStatMagicDefense];
    case 105: return localization::localVi[vi::kStatSpeed];
    default: return std::string();
    }
}

bool treasureOptionOpen(const TreasurePercentOption& option, int32_t starLevel)
{
    // A negative star level counts as 0, so an option with open level 0 is open from the start.
    return option.openLevel <= (starLevel > 0 ? starLevel : 0);
}

std::string treasureOptionLine(const TreasurePercentOption& option, int32_t starLevel)
{
    namespace vi = localization::vi;
    const std::string name = treasureStatName(option.statId);
    const std::string value = formatBasisPoints(option.basisPoints);
    // The locked template takes the open level as a third argument. The size 192 leaves at most
    // 191 bytes of text.
    if (treasureOptionOpen(option, starLevel))
        return formatUtf8(192, localization::localVi[vi::kInventoryOptionOpen], name, value);
    return formatUtf8(192, localization::localVi[vi::kInventoryOptionLocked], name, value, option.openLevel);
}

std::string cutUtf8(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Back off continuation bytes to the lead byte of the sequence that the cut would split.
    std::size_t lead = end;
    // Index `end` is valid because the text is longer than maxBytes. Cutting "mảnh" to 3 bytes
    // steps back from 3 to the lead byte at 1 and leaves "m"; cutting it to 4 finds 'n' there and
    // keeps all four bytes.
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
        --lead;
    return text.substr(0, lead);
}

} // namespace qarn::inventory
