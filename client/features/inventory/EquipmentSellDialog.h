#pragma once
// The bulk equipment sale: every unworn piece of the bag in a six-column grid, ticked one by one or
// all at once, sold in one request after a confirmation. The reply is dropped into a locked slot the
// dialog alone owns and is applied by the frame update, so a reply on any thread, or one that comes
// after the dialog is gone, touches no node.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "ui/DialogTextures.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class ScrollView;
}
} // namespace cocos2d

namespace qarn::inventory {

class EquipmentSellDialog : public cocos2d::Node {
public:
    struct Response {
        std::mutex mutex;
        bool ready = false;
        bool ok = false;
        network::CharacterProfile profile;
        network::ApiError error;
    };
    using ReplyCallback = std::function<void(bool, const network::CharacterProfile&, const network::ApiError&)>;
    using SaleHook =
        std::function<void(int64_t, const std::vector<network::EquipmentEnchantMaterial>&, ReplyCallback)>;

    static constexpr float ListHeight = 223.0f;
    // A touch that moves this far is a scroll, not a tick.
    static constexpr float kTickSlop = 12.0f;

    static EquipmentSellDialog* create(const network::CharacterProfile& profile,
                                       std::function<void(const network::CharacterProfile&)> onProfileUpdated);

    void setProfile(const network::CharacterProfile& profile);
    void present();
    void dismiss();
    void update(float dt) override;

    static std::string key(const network::CharacterInventoryItem& item);

    // What tests read and drive.
    const std::vector<network::CharacterInventoryItem>& listed() const { return _listed; }
    const std::set<std::string>& selection() const { return _selection; }
    const std::vector<cocos2d::Sprite*>& checkMarks() const { return _checkMarks; }
    cocos2d::Label* summaryLabel() const { return _summary; }
    cocos2d::MenuItemSprite* selectAllButton() const { return _selectAll; }
    cocos2d::MenuItemSprite* sellButton() const { return _sell; }
    cocos2d::ui::ScrollView* list() const { return _list; }
    cocos2d::Node* panel() const { return _panel; }
    float panelScale() const { return _panelScale; }
    bool submitting() const { return _submitting; }
    bool confirming() const { return _confirming; }
    bool dismissing() const { return _dismissing; }
    int64_t selectedCoin() const;
    void toggle(std::size_t index);
    void toggleAll();
    void showConfirmation();
    void cancelConfirmation();
    void submitSale();
    void setSaleHook(SaleHook hook) { _saleHook = std::move(hook); }

protected:
    EquipmentSellDialog() = default;
    ~EquipmentSellDialog() override;
    friend EquipmentSellDialog* cocos2d::detail::finishCreate<>(EquipmentSellDialog*, bool);

    bool initWithProfile(const network::CharacterProfile& profile,
                         std::function<void(const network::CharacterProfile&)> onProfileUpdated);

private:
    void buildDialog();
    void renderItems();
    void refreshSelection();
    cocos2d::Sprite* sprite(const std::string& path);
    cocos2d::MenuItemSprite* button(const std::string& image, const std::string& caption, const cocos2d::Vec2& position,
                                    std::function<void()> callback, float width, float height);

    network::CharacterProfile _character;
    std::vector<network::CharacterInventoryItem> _listed;
    std::set<std::string> _selection;
    std::vector<cocos2d::Sprite*> _checkMarks;
    ui::DialogTextureSet _textures{nullptr};
    std::function<void(const network::CharacterProfile&)> _onProfileUpdated;
    SaleHook _saleHook;
    std::shared_ptr<Response> _response;
    cocos2d::Node* _panel = nullptr;
    cocos2d::ui::ScrollView* _list = nullptr;
    cocos2d::Label* _summary = nullptr;
    cocos2d::MenuItemSprite* _sell = nullptr;
    cocos2d::MenuItemSprite* _selectAll = nullptr;
    bool _submitting = false;
    bool _confirming = false;
    bool _dismissing = false;
    float _panelScale = 1.0f;
};

} // namespace qarn::inventory
