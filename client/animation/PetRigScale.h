#pragma once
// Which handbook pet a rig belongs to, and how large a pet is drawn on a given screen.
#include <string>

#include "animation/PetHandbook.h"
#include "animation/PetRigScreen.h"

namespace qarn::animation {

class PetRigScale {
public:
    // The entry whose rig key equals the key of `rigNameOrPath`, or null.
    static const pet::PetHandbookEntry* findRig(const std::string& rigNameOrPath);
    // The part after the last "/" or "\", without a trailing ".pet.bin" (compared before
    // lower-casing), ASCII letters lower-cased.
    static std::string rigKey(const std::string& text);
    static const pet::PetHandbookEntry* find(int templateId);
    // The entry's scale, or 1 for a template the table does not know.
    static float baseScale(int templateId);
    // Base scale x the screen's multiplier for the entry's rank x the template's multiplier.
    static float scale(int templateId, pet::PetRigScreen screen);
};

} // namespace qarn::animation
