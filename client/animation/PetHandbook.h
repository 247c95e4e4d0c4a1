#pragma once
// The compiled-in list of every collectible pet: template id, display texts, rank, element, rig
// asset and base rig scale. Constant; built once on first use.
#include <cstdint>
#include <string>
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

// The first row of the template id, or null: the pet is not a handbook pet.
const PetHandbookEntry* findHandbookPet(int32_t templateId);

// An entry whose texts it keeps itself, so it may outlive the texts it was built from.
class OwnedHandbookEntry {
public:
    OwnedHandbookEntry();
    explicit OwnedHandbookEntry(const PetHandbookEntry& entry);
    OwnedHandbookEntry(const OwnedHandbookEntry& other);
    OwnedHandbookEntry& operator=(const OwnedHandbookEntry& other);

    // For a pet the list may lack: the row of the template id when there is one, else
    // (templateId, name as title and name, rankId, "", 0, "", 1).
    static OwnedHandbookEntry forPet(int32_t templateId, const std::string& name, int32_t rankId);

    // Its texts point into this object: valid while it lives and is not assigned to.
    const PetHandbookEntry& entry() const { return _entry; }

private:
    void assign(const PetHandbookEntry& entry);

    PetHandbookEntry _entry;
    std::string _title;
    std::string _name;
    std::string _rankLetter;
    std::string _rigPath;
};

} // namespace qarn::pet
