#pragma once
// The order of bag items: a Vietnamese-aware sort key for names (letters with diacritics fold to
// their base letter) and the equipment order that the bag, the pet's equipment picker and the
// reset dialog share. Pure functions; safe on any thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qarn::inventory {

// Lenient: a malformed or truncated sequence gives its first byte and advances by one.
uint32_t readUtf8CodePoint(const std::string& text, std::size_t& position);
// The base letter of a Vietnamese letter with diacritics, or 0.
char foldVietnameseCodePoint(uint32_t codePoint);
void appendUtf8(std::string& text, uint32_t codePoint);
std::string vietnameseSortKey(const std::string& text);
// The same key, appended to `out`.
void appendVietnameseSortKey(std::string& out, const std::string& text);
// The key of the one sequence at `position`, whose lead byte is not ASCII, written at `out`: at most 4
// bytes, never more than the sequence's own. Returns its end; `position` moves past the sequence.
char* writeFoldedSequence(char* out, const std::string& text, std::size_t& position);

int32_t equipmentSetKey(int32_t templateId);
int32_t equipmentTypeOrder(int32_t equipSlot);

// Strict weak order of equipment items: rank, set, level, slot, template and id.
template <typename Item>
bool equipmentListLess(const Item& a, const Item& b)
{
    if (a.rankId != b.rankId)
        return a.rankId > b.rankId;
    const int32_t setA = equipmentSetKey(a.templateId);
    const int32_t setB = equipmentSetKey(b.templateId);
    if (setA != setB)
        return setA < setB;
    if (a.level != b.level)
        return a.level > b.level;
    const int32_t slotA = equipmentTypeOrder(a.equipSlot);
    const int32_t slotB = equipmentTypeOrder(b.equipSlot);
    if (slotA != slotB)
        return slotA < slotB;
    if (a.templateId != b.templateId)
        return a.templateId < b.templateId;
    return a.id < b.id;
}

} // namespace qarn::inventory
