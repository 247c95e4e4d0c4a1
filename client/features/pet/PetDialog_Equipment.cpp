// The pet's worn pieces: the picker of one slot, the four equipment changes sent to the server, the
// waiting overlay while one is out, and the detail dialog of a worn piece.
#include "PetDialog.h"

namespace qarn::pet {

bool PetDialog::hasEquippedItem(const network::CharacterPet& pet)
{
    for (const network::CharacterPetEquipmentSlot& worn : pet.itemBody) {
        if (worn.templateId > 0 || worn.itemId > 0)
            return true;
    }
    return false;
}

} // namespace qarn::pet
