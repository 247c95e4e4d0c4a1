#pragma once
// The read-only popup of one pet skill: name, icon in its rank frame and a scrolling description
// over a dim layer. Either one scene-wide popup (show, isOpen, close) or a child a dialog names
// itself. A tap outside the panel, the close button or the back key closes it. Game thread only.
#include "2d/CCNode.h"
#include "records/PetRecords.h"

namespace qarn::pet {

class PetSkillInfoDialog : public cocos2d::Node {
public:
    ~PetSkillInfoDialog() override;
    static constexpr const char* kSceneName = "__qarn_pet_skill_info_dialog__";

    static PetSkillInfoDialog* create(const network::CharacterPetSkill& skill);
    // Replaces the scene's popup at once (no closing animation); null without a scene.
    static PetSkillInfoDialog* show(cocos2d::Node* node, const network::CharacterPetSkill& skill, int z);
    static void close(cocos2d::Node* node);
    static bool isOpen(cocos2d::Node* node);

    bool initWithSkill(const network::CharacterPetSkill& skill);
    // Closes once: the panel shrinks and sinks, then the popup leaves its parent.
    void dismiss();

    cocos2d::Node* panel() const { return _panel; }
    float panelScale() const { return _panelScale; }
    bool isClosing() const { return _closing; }

protected:
    PetSkillInfoDialog() = default;

private:
    void build(const network::CharacterPetSkill& skill);

    cocos2d::Node* _panel = nullptr;
    float _panelScale = 1.0f;
    bool _closing = false;
};

} // namespace qarn::pet
