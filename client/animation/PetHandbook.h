#pragma once
// The compiled-in list of every collectible pet: template id, display texts, rank, element, rig
// asset and base rig scale. Constant; built once on first use.
#include <cstdint>
#include <vector>

namespace qarn::pet {

struct PetHandbookEntry {
    int32_t templateId = 0;
    const char* title = ""; // texts of static lifetime, not owned
    const char* name = "";
    int32_t rankId = 0;
    const char* rankLetter = "";
    int32_t element = 0; // 1 water, 2 fire, 3 wind, 4 earth
    const char* rigPath = "";
    float scale = 1.0f;

    constexpr PetHandbookEntry() = default;
    constexpr PetHandbookEntry(int32_t templateId, const char* title, const char* name, int32_t rankId,
                               const char* rankLetter, int32_t element, const char* rigPath, float scale)
        : templateId(templateId)
        , title(title)
        , name(name)
        , rankId(rankId)
        , rankLetter(rankLetter)
        , element(element)
        , rigPath(rigPath)
        , scale(scale)
    {
    }
};

// Rank 7 down to 1, then element 1 to 4, then ascending template id. Safe from any thread.
const std::vector<PetHandbookEntry>& allHandbookPets();

} // namespace qarn::pet
