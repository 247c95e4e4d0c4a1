#pragma once
// The preview of one handbook pet as the server describes it: the pet standing on a pedestal with
// its heading and a collect button, and two tabs, attributes (title, base stats, skills) and
// bloodline (fates with the pets and items they need). Until the server's template arrives it
// shows the handbook row and a loading text; after a failure an error text and a retry button.
// Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "animation/PetHandbook.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/PetRecords.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
} // namespace cocos2d

namespace qarn::pet {

class PetHandbookPreviewDialog : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "pet-handbook-preview";
    static constexpr const char* kSkillPopupName = "handbook-preview-skill";
    static constexpr const char* kFatePreviewName = "handbook-preview-fate";

    using TemplateReply =
        std::function<void(bool ok, const network::CharacterPet& pet, const network::ApiError& error)>;
    using TemplateLoader = std::function<void(const TemplateReply& reply)>;
    // The pet screen's read-only fate preview (pet, profile, fate id), or null; set by the pet
    // screen's feature, which stands above this one. Empty: a fate's details open nothing.
    using FatePreviewFactory = std::function<cocos2d::Node*(const network::CharacterPet& pet,
                                                            const network::CharacterProfile& profile, int32_t fateId)>;
    static void setFatePreviewFactory(FatePreviewFactory factory);

    static PetHandbookPreviewDialog* create(const PetHandbookEntry& entry, const network::CharacterProfile& profile);
    bool initialize(const PetHandbookEntry& entry, const network::CharacterProfile& profile);

    void setCollectCallback(const std::function<void()>& onCollect);
    // Replaces the loader initialize installs (getPetTemplateInfo of the profile's account).
    void setTemplateLoader(TemplateLoader loader);

    void onEnter() override;
    // Closes at once: hidden, removed, then the callback.
    void dismiss(const std::function<void()>& onDismissed) override;
    void setupUi() override;

    void loadTemplate();
    void selectTab(int tab);
    void showSkillPreview(int slot);
    void showFatePreview(int32_t fateId);
    void collect();

    const PetHandbookEntry& entry() const { return _entry.entry(); }
    const network::CharacterPet& templatePet() const { return _templatePet; }
    bool isLoaded() const { return _loaded; }
    bool isLoading() const { return _loading; }
    bool isClosing() const { return _closing; }
    const std::string& errorText() const { return _errorText; }
    int currentTab() const { return _currentTab; }
    const std::array<int32_t, 8>& skillSlotIds() const { return _skillSlotIds; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* tabContent() const { return _tabContent; }

    // The image names of the rules the preview draws by.
    static std::string rankBadge(int32_t rankId);
    static std::string element(int32_t element);
    static std::string skillFrame(int32_t rankId);
    static std::string fateIcon(const network::CharacterPetFate& fate);
    // The armature name of a rig path: the file name without its last 8 characters (".pet.bin");
    // a file name not longer than that follows the pet card's rule.
    static std::string armatureName(const std::string& rigPath);

protected:
    PetHandbookPreviewDialog() = default;

private:
    void buildPet();
    void buildAttributes();
    void buildBloodline();
    void onTemplate(bool ok, const network::CharacterPet& pet, const network::ApiError& error);
    cocos2d::Sprite* image(cocos2d::Node* parent, const std::string& name, const cocos2d::Size& size,
                           const cocos2d::Vec2& position, int z);
    cocos2d::Label* label(cocos2d::Node* parent, const std::string& text, float fontSize, const cocos2d::Vec2& position,
                          int z);
    cocos2d::MenuItemSprite* button(cocos2d::Node* parent, const std::string& name, const cocos2d::Size& size,
                                    const cocos2d::Vec2& position, const std::function<void()>& callback);

    OwnedHandbookEntry _entry;
    network::CharacterPet _templatePet;
    bool _loaded = false;
    bool _loading = false;
    bool _closing = false;
    std::string _errorText;
    network::CharacterProfile _profile;
    TemplateLoader _templateLoader;
    std::function<void()> _onCollect;
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _tabContent = nullptr;
    std::array<cocos2d::MenuItemSprite*, 2> _tabButtons{};
    int _currentTab = 0;
    std::array<int32_t, 8> _skillSlotIds{};
};

} // namespace qarn::pet
