#pragma once
// What an item slot shows: the value every screen fills to draw an item, reward, fragment or pet.
// A plain value; the reward rules complete it before a slot draws it.

#include <cstdint>
#include <string>

namespace qarn::ui {

struct CollectionSlotData {
    int32_t templateId = 0;
    // 1 equipment, 6 treasure, 7 pet, 8 equipment, 9 treasure fragment, 10 the wide plate of its own.
    int32_t itemType = 0;
    // The pet a pet fragment forms, or the pet itself for a pet slot.
    int32_t petId = 0;
    int32_t rankId = 0;
    // A rank letter ("D" to "SSS") wins over rankId.
    std::string rank;
    // Empty lets the reward rules derive it.
    std::string iconPath;
    bool isPet = false;
    // Below 0 hides the level badge.
    int32_t level = -1;
    int32_t star = 0;
    // Drawn as "+N"; 0 draws nothing.
    int32_t ascension = 0;
    int32_t titleLevel = 0;
    // 1..4 draws the element badge.
    int32_t element = 0;
    bool isActive = false;
    // Shown only when isActive is false.
    bool isSupport = false;
    bool selected = false;
    // Empty hides the quantity plate.
    std::string quantityText;
};

} // namespace qarn::ui
