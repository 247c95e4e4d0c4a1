#pragma once
// The read-only card of another player's character: avatar, name, clan, level, arena rank, power,
// adventure stars, the five team slots and the squad stats, a friend button and team slots that
// open the pet card after a fresh inspection. The arena screens, the friends screens and the
// trial tower ranking open it from an inspection reply. Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/arena/ArenaItemTemplates.h"
#include "features/arena/ArenaViewData.h"
#include "records/InventoryRecords.h"
#include "records/OtherCharacterCard.h"
#include "records/PetRecords.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
}
} // namespace cocos2d

namespace qarn::arena {

struct ArenaCharacterViewData {
    int64_t characterId = 0; // 0 or below: preview data, never inspected again
    ArenaPlayerViewData player; // its characterId stays 0
    std::string clanName;
    uint32_t adventureStars = 0;
    std::vector<network::CharacterPet> pets; // the battle-team pets, in pet-list order
    std::vector<network::CharacterInventoryItem> items; // worn by those pets
    std::vector<int64_t> battleTeam; // slot order
    std::array<int64_t, 5> stats{}; // hp, attack, physical and magic defence, speed
};

// What the card knows of the friends feature's row of the inspected character.
struct CharacterFriendRow {
    int64_t id = 0;
    bool isFriend = false;
    bool requested = false;
};

// The friends feature sits above the arena, so it reaches the card through this hook. While it is
// empty the card shows no friend button. The session is the friends feature's own, kept opaque.
struct CharacterFriendHook {
    using Session = std::shared_ptr<void>;
    using Found = std::function<void(const Session& session, const CharacterFriendRow& row)>;
    // Searches for the id; calls `found` once, with the row of that id, only when there is one.
    std::function<void(cocos2d::Node* node, int64_t characterId, Found found)> lookup;
    // Asks and sends the request; `done` gets the row as the session then holds it (null: gone).
    std::function<void(cocos2d::Node* node, const Session& session, const CharacterFriendRow& row,
                       const ArenaSpriteLoader& loader, std::function<void(const CharacterFriendRow* row)> done)>
        confirm;

    bool empty() const { return !lookup || !confirm; }
};
CharacterFriendHook& characterFriendHook();

class ArenaCharacterDialog : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "arena-character-dialog";
    static constexpr const char* kPanelName = "arena-character-panel";
    static constexpr const char* kBackdropName = "arena-character-backdrop";
    static constexpr const char* kWaitingName = "character-inspection-waiting";
    static constexpr const char* kFriendStateKey = "arena-character-friend-state";
    static constexpr const char* kFriendButtonName = "arena-character-friend";
    static constexpr const char* kSlotPrefix = "arena-character-battle";
    static constexpr const char* kPetCardName = "pet-info-dialog";
    static constexpr int kPetCardZ = 120;

    static ArenaCharacterViewData fromInspection(const network::CharacterInspection& inspection);
    // Null when the card's background is missing.
    static ArenaCharacterDialog* create(const ArenaCharacterViewData& data);
    ~ArenaCharacterDialog() override;

    void show(cocos2d::Node* parent, int zOrder) override;
    void dismiss(const std::function<void()>& onDismissed) override;

    void addFormation(const std::vector<int64_t>& ids, float slotSize, float firstX, float stepX, float y,
                      const std::string& namePrefix);
    void showPetInfo(const network::CharacterPet& pet);
    void openPetInfo(const network::CharacterPet& pet);
    // The card again from a newer inspection; the rank shown and the friend button stay.
    void applyInspection(const network::CharacterInspection& inspection);
    void previewAction();
    // The back key: the pet skill popup, else the pet card's top layer, else the card itself.
    void closeTopLayer();

    const ArenaCharacterViewData& data() const { return _data; }
    cocos2d::Node* panel() const { return _panel; }
    bool closing() const { return _closing; }
    bool inspecting() const { return _inspecting; }
    const CharacterFriendRow* friendRow() const { return _friendSession ? &_friendRow : nullptr; }

protected:
    ArenaCharacterDialog() = default;
    bool initialize(const ArenaCharacterViewData& data);
    void setupUi() override;

private:
    cocos2d::Sprite* image(const std::string& path, float size, const cocos2d::Vec2& position, cocos2d::Node* parent,
                           int z);
    cocos2d::Label* label(const std::string& text, float fontSize, const cocos2d::Vec2& position,
                          const cocos2d::Color4B& colour, cocos2d::Node* parent, float maxWidth);
    cocos2d::Node* button(const std::string& name, const std::string& image, float width, const cocos2d::Vec2& position,
                          std::function<void()> action);
    ArenaSpriteLoader spriteLoader();
    void addFriendButton();
    void lookUpFriend();
    void refreshFriendButton();
    void tapFriend();

    ArenaCharacterViewData _data;
    cocos2d::Node* _panel = nullptr;
    cocos2d::ui::Button* _friendButton = nullptr;
    CharacterFriendHook::Session _friendSession;
    CharacterFriendRow _friendRow;
    bool _built = false;
    bool _closing = false;
    bool _inspecting = false;
};

} // namespace qarn::arena
