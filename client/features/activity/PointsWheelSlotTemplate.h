#pragma once
// One prize of the points wheel: a glow ring for the landing, the prize's collection slot, its
// quantity and a touch area that opens the prize's information unless the wheel is turning.
// Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "items/CollectionSlotData.h"

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Layout;
} // namespace ui
} // namespace cocos2d

namespace qarn::ui {
class CollectionSlotVisual;
} // namespace qarn::ui

namespace qarn::activity {

struct PointsWheelSlotData {
    int32_t index = 0; // 0..7 clockwise from the top
    int32_t itemId = 0;
    int32_t iconId = 0;
    int32_t itemType = 0;
    int32_t templateId = 0;
    int32_t rankId = 0;
    std::string rankLetter;
    bool isPet = false;
    int64_t quantity = 1;
    std::string quantityText;
    std::string name;
    std::string iconPath;
};

class PointsWheelSlotTemplate : public cocos2d::Node {
public:
    using SpriteLoader = std::function<cocos2d::Sprite*(const std::string&)>;
    using TapCallback = std::function<void(const PointsWheelSlotData&)>;
    using InteractionTest = std::function<bool()>;

    // Null off the game thread, for a scale not above 0 or without a sprite loader.
    static PointsWheelSlotTemplate* create(const PointsWheelSlotData& data, float scale, SpriteLoader spriteLoader,
                                           TapCallback onTap, InteractionTest canInteract);
    ~PointsWheelSlotTemplate() override;

    bool initWithData(const PointsWheelSlotData& data, float scale, SpriteLoader spriteLoader, TapCallback onTap,
                      InteractionTest canInteract);
    void updateData(const PointsWheelSlotData& data);
    void setWinningHighlight(bool on, bool animate);

    static ui::CollectionSlotData toCollectionSlotData(const PointsWheelSlotData& data);
    static std::string formatQuantityText(const PointsWheelSlotData& data);

    const PointsWheelSlotData& data() const { return _data; }
    float displaySize() const { return _displaySize; }
    cocos2d::Node* glow() const { return _glow; }
    ui::CollectionSlotVisual* slotVisual() const { return _slotVisual; }
    cocos2d::Label* quantityLabel() const { return _quantityLabel; }
    cocos2d::ui::Layout* touchArea() const { return _touchArea; }

protected:
    PointsWheelSlotTemplate() = default;

private:
    void buildVisuals();

    PointsWheelSlotData _data;
    float _scale = 1.f;
    float _displaySize = 64.f;
    SpriteLoader _spriteLoader;
    TapCallback _onTap;
    InteractionTest _canInteract;
    cocos2d::Node* _glow = nullptr;
    ui::CollectionSlotVisual* _slotVisual = nullptr;
    cocos2d::Label* _quantityLabel = nullptr;
    cocos2d::ui::Layout* _touchArea = nullptr;
};

} // namespace qarn::activity
