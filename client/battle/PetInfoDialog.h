#pragma once
// The battle's reduced read-only card of one pet: its portrait, name, rank, level, HP and
// statistics and its skills. Opened over a scene that shows the pet (the battle's rosters); the close button or the
// back key closes it. Game thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "records/PetRecords.h"
#include "ui/BaseDialog.h"

namespace qarn::battle {

struct PetInfoViewData {
    int64_t petId = 0;
    int32_t templateId = 0;
    std::string name;
    std::string displayName;
    std::string rank;
    int32_t rankId = 0;
    int32_t elementClass = 0;
    std::string rigPath;
    float animationSpeed = 1.25f;
    std::string iconPath;
    int32_t level = 1;
    int32_t plusLevel = 0;
    int32_t starLevel = 0;
    int32_t titleLevel = 0;
    int64_t maxHp = 0;
    int64_t attack = 0;
    int64_t physicalDefense = 0;
    int64_t magicDefense = 0;
    int64_t speed = 0;
    std::vector<int32_t> skillIds;
    std::vector<network::CharacterPetSkill> skills;
    // Skill ids of categories 1 to 3, and of category 4.
    std::vector<int32_t> activeSkillIds;
    std::vector<int32_t> passiveSkillIds;
};

struct PetInfoDialogOptions { };

class PetInfoDialog : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "pet-info-dialog";
    static constexpr const char* kBackgroundPath = "/assets/imgs/img5432.bin";
    static constexpr const char* kClosePath = "/assets/imgs/img1356.bin";

    // Null when the panel's background or close picture is missing.
    static PetInfoDialog* create(const PetInfoViewData& data, const PetInfoDialogOptions& options);
    void setupUi() override;

    const PetInfoViewData& data() const { return _data; }
    cocos2d::Node* panel() const { return _panel; }

protected:
    PetInfoDialog() = default;

private:
    PetInfoViewData _data;
    cocos2d::Node* _panel = nullptr;
};

} // namespace qarn::battle
