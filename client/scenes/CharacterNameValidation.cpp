/*
 * Turns the empty, invalid-character and too-long results of a name check into text-table entries;
 * any other value, valid or unknown, gives -1.
 */
#include "scenes/CharacterNameValidation.h"

#include "localization/LocalizedText.h"

namespace qarn::validation {

int characterNameCheckTextEntry(int check)
{
    switch (check) {
    case Empty: return static_cast<int>(localization::vi::kNameEmpty);
    case InvalidCharacter: return static_cast<int>(localization::vi::kNameHasInvalidCharacter);
    case TooLong: return static_cast<int>(localization::vi::kNameTooLong);
    default: return -1;
    }
}

} // namespace qarn::validation
