#pragma once
// The square widget that shows an item, a reward, a fragment or a pet: its icon over a rank frame,
// with the fragment mark, level badge, quantity plate, star row, team marker, element, selection
// mark, "+N" digits and the animated frames of high ranks. Drawn in a 94-unit box scaled to the
// display size; every part is built once and changed only when its input changes, so pooled grids
// refill slots cheaply. Game thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "items/CollectionSlotData.h"
#include "items/RewardIdentifiers.h"

namespace cocos2d {
class Label;
class Sprite;
} // namespace cocos2d

namespace qarn::network {
struct CharacterInventoryItem;
struct CharacterPet;
} // namespace qarn::network

namespace qarn::ui {

class KernalNumber;

// The layouts of the animated pet frame, by the screens that show it.
enum class PetFrameLayout : int {
    Compact = 0,
    Roster = 1,
    Formation = 2,
    Header = 3,
    TitlePortrait = 4,
};

struct CollectionSlotStyle {
    static cocos2d::Size levelSize() { return cocos2d::Size(35.72f, 23.5f); }
    static cocos2d::Vec2 levelPosition() { return cocos2d::Vec2(18.8f, 36.66f); }
    // The animated pet frame's side for a card of display size d.
    static float petFrameDisplaySize(PetFrameLayout layout, float displaySize, int32_t titleLevel);
};

struct RankNameStyle {
    cocos2d::Color4B textColor;
    cocos2d::Color4B outlineColor;
};

// The animated frame of high-ranked equipment, treasures and their fragments.
class ItemRankFrameEffect {
public:
    ItemRankFrameEffect() = delete;
    static bool supportsItemType(int32_t itemType);
    // Empty for ranks without an animation.
    static std::string animationPath(int32_t rankId);
    static float borderSizeMultiplier(int32_t rankId);
    // A centred player at size x the border multiplier, or null.
    static cocos2d::Node* create(int32_t rankId, const cocos2d::Size& size);
};

class CollectionSlotVisual : public cocos2d::Node {
public:
    static constexpr float kBoxSize = 94.0f;
    using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

    enum SlotLayer : int {
        PetBase = 0,
        Icon,
        RankFrame,
        FragmentBadge,
        LevelBadge,
        QuantityBackground,
        Assignment,
        Element,
        Selection,
        Star0,
        LayerCount = Star0 + 5,
    };

    // Null for a size of 0 or less or an empty loader.
    static CollectionSlotVisual* create(float displaySize, SpriteLoader spriteLoader);

    void setData(CollectionSlotData data);
    // The data as completed by the reward rules at the last setData.
    const CollectionSlotData& data() const { return _data; }

    cocos2d::Sprite* icon() const { return _layers[Icon].sprite; }
    cocos2d::Sprite* frame() const { return _layers[RankFrame].sprite; }
    cocos2d::Sprite* fragment() const { return _layers[FragmentBadge].sprite; }
    cocos2d::Label* level() const { return _levelLabel; }
    cocos2d::Label* quantity() const { return _quantityLabel; }

    // The animated pet frame, made once per pet rank and title level; null when the pet has none.
    cocos2d::Node* ensurePetRankEffect(PetFrameLayout layout);

    void setVisible(bool visible) override;
    void onEnter() override;

protected:
    CollectionSlotVisual() = default;
    ~CollectionSlotVisual() override;
    friend CollectionSlotVisual* cocos2d::detail::finishCreate<>(CollectionSlotVisual*, bool);

private:
    struct Layer {
        cocos2d::Sprite* sprite = nullptr;
        std::string path;
    };

    // An empty path hides the layer.
    void image(SlotLayer layer, std::string path, const cocos2d::Size& size, const cocos2d::Vec2& position, int z);
    // `box` (when not zero): the text centred in it and shrunk to fit.
    void label(cocos2d::Label*& field, const char* name, const std::string& text, float fontSize,
               const cocos2d::Vec2& position, int z, bool bold, const cocos2d::Size& box = cocos2d::Size::ZERO);
    void updateAscension(int32_t value);
    void refreshRankEffect();

    SpriteLoader _loader;
    CollectionSlotData _data;
    std::array<Layer, LayerCount> _layers{};
    cocos2d::Label* _levelLabel = nullptr;
    cocos2d::Label* _quantityLabel = nullptr;
    KernalNumber* _ascension = nullptr;
    int32_t _ascensionValue = 0;
    cocos2d::Node* _rankEffect = nullptr;
    std::string _rankEffectPath;
    int32_t _rankEffectRank = 0;
    int32_t _petFrameRank = 0;
    int32_t _petFrameTitle = 0;
};

// Star image name by star value: up to 5 "img7324", 10 "img7371", 15 "img7372", 20 "img19001", above "img19002".
std::string equipmentStarTierAsset(int32_t star);
// (v - 1) mod 5 + 1 stars for v > 0: 5 shows five, 6 one of the next tier.
int32_t equipmentVisibleStarCount(int32_t value);
float rosterEquipmentFirstStarX(float centre, float width, float starSize);

RankNameStyle rankNameStyle(int32_t rankId);
// The rank's text colour and an outline of width 2 in its outline colour.
void applyRankNameStyle(cocos2d::Label* label, int32_t rankId);

CollectionSlotData collectionSlotData(const network::CharacterInventoryItem& item);
CollectionSlotData collectionSlotData(const network::CharacterPet& pet, bool withMarkers);

// The slot created at the display size, placed at its centre, added at z and filled; null for a
// null parent, a size of 0 or less or an empty loader.
CollectionSlotVisual* addCollectionSlotVisual(cocos2d::Node* parent, CollectionSlotData data, float displaySize,
                                              const cocos2d::Vec2& position,
                                              const CollectionSlotVisual::SpriteLoader& spriteLoader, int z);
// The pet's card of the roster: 122 wide at (58, 58), z 1.
CollectionSlotVisual* addPetRosterCardVisual(cocos2d::Node* parent, const network::CharacterPet& pet,
                                             const CollectionSlotVisual::SpriteLoader& spriteLoader,
                                             bool withMarkers, const std::string& iconOverride);
// A centred row of the value's visible stars.
void addRosterStarsInternal(cocos2d::Node* parent, int32_t starValue, const cocos2d::Vec2& centre, float starSize,
                            float spacing, int z, const CollectionSlotVisual::SpriteLoader& spriteLoader);

} // namespace qarn::ui
