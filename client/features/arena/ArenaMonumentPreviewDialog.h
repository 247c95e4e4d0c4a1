#pragma once
// The preview of one arena podium rank, opened from the lobby's monuments: the leader who holds it
// (name, clan, power, battle pets, the character on a pedestal), stepping through the three ranks,
// the player's own rank and today's monument chests of the rank shown, with links to the arena and
// its honor shop. Leaders, the selected leader's inspection and the chest state come from the
// server; a newer selection drops an older inspection and the chest state only moves forward.
// Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network/ArenaRecords.h"
#include "records/CharacterProfile.h"
#include "records/OtherCharacterCard.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::arena {

class ArenaMonumentPreviewDialog : public ui::BaseDialog {
public:
    using TextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

    static constexpr const char* kNodeName = "arena-monument-preview";
    static constexpr const char* kRefreshKey = "monument-daily-refresh";
    static constexpr const char* kFooterName = "monument-footer";
    static constexpr const char* kChestDialogName = "monument-chest-dialog";
    static constexpr const char* kArenaName = "monument-arena";
    static constexpr const char* kShopName = "monument-shop";
    static constexpr const char* kPetCardName = "pet-info-dialog";
    static constexpr const char* kPetSlotPrefix = "monument-pet-slot-";
    static constexpr float kRefreshSeconds = 60.f;

    static ArenaMonumentPreviewDialog* createLive(int rank);
    // The rank is clamped to 1..3; an empty loader reads the asset stores.
    static ArenaMonumentPreviewDialog* create(int rank, TextureLoader textureLoader, bool live);
    ~ArenaMonumentPreviewDialog() override;

    void onEnter() override;
    void dismiss(const std::function<void()>& onDismissed) override;

    void loadLeaders();
    void loadSelected();
    void loadChests();
    void claimChest();
    // -1 or +1; wraps through 1..3.
    void changeRank(int delta);
    void showChest();
    void showPet(const network::CharacterPet& pet);
    void openArena();
    void openShop();
    void previewAction();
    void rebuild();
    void refreshFooter();

    int rank() const { return _rank; }
    bool live() const { return _live; }
    bool closing() const { return _closing; }
    bool inspectionLoaded() const { return _inspectionLoaded; }
    bool loadingChests() const { return _loadingChests; }
    bool claiming() const { return _claiming; }
    uint64_t selectionSerial() const { return _selectionSerial; }
    const network::CharacterProfile& profile() const { return _profile; }
    const network::CharacterInspection& inspection() const { return _inspection; }
    const std::vector<network::ArenaPlayer>& leaders() const { return _leaders; }
    const network::ArenaMonumentChests& chests() const { return _chests; }
    cocos2d::Node* root() const { return _root; }
    cocos2d::Node* footer() const { return _footer; }

protected:
    ArenaMonumentPreviewDialog() = default;
    bool initialize(int rank, TextureLoader textureLoader = nullptr, bool live = true);
    void setupUi() override;
    // The live dialog's loads and chest refresh, which entering the scene starts.
    void startLive();

private:
    cocos2d::Texture2D* texture(const std::string& path);
    cocos2d::Sprite* image(cocos2d::Node* parent, const std::string& path, const cocos2d::Size& size, int z, bool fit,
                           const cocos2d::Vec2& position);
    void paper(cocos2d::Node* parent, const std::string& name, const cocos2d::Size& size,
               const cocos2d::Vec2& position);
    cocos2d::Label* label(const std::string& text, const cocos2d::Color4B& colour, float size,
                          const cocos2d::Vec2& position);
    cocos2d::MenuItemSprite* button(const std::string& name, const cocos2d::Size& size, std::function<void()> action,
                                    const std::string& caption, bool fit, cocos2d::Node* parent,
                                    const cocos2d::Vec2& position);
    const network::ArenaPlayer* leaderOf(int rank) const;
    const network::ArenaMonumentChestRank* chestRankOf(int rank) const;
    void addPets();
    void addCharacter(cocos2d::Sprite* pedestal);
    void toast(const std::string& text);

    TextureLoader _textureLoader;
    bool _live = false;
    bool _closing = false;
    bool _inspectionLoaded = false;
    bool _loadingChests = false;
    bool _claiming = false;
    uint64_t _selectionSerial = 0;
    network::CharacterProfile _profile;
    network::CharacterInspection _inspection;
    std::vector<network::ArenaPlayer> _leaders;
    network::ArenaMonumentChests _chests;
    int _rank = 1;
    cocos2d::Node* _root = nullptr;
    cocos2d::Node* _footer = nullptr;
};

} // namespace qarn::arena
