#pragma once
// What one daily monument chest holds, with its claim button. It sends nothing itself: a claim
// puts it into a waiting state and calls the opener, which closes it after a success or takes it
// out of the waiting state after a failure. Game thread only.
#include <functional>
#include <string>
#include <vector>

#include "records/TrialTowerState.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class ScrollView;
}
} // namespace cocos2d

namespace qarn::arena {

class ArenaMonumentChestDialog : public ui::BaseDialog {
public:
    using TextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

    static constexpr const char* kNodeName = "monument-chest-dialog";
    static constexpr const char* kWaitingName = "monument-claim-waiting";

    static ArenaMonumentChestDialog* create(const std::vector<network::TrialTowerReward>& rewards,
                                            std::function<void()> onClaim, TextureLoader textureLoader);
    ~ArenaMonumentChestDialog() override;

    void setPending(bool value);
    bool isClosing() const { return _closing; }
    bool pending() const { return _pending; }
    void dismiss(const std::function<void()>& onDismissed) override;
    // The claim button's action.
    void claim();

    cocos2d::MenuItemSprite* claimButton() const { return _claimButton; }
    cocos2d::ui::ScrollView* strip() const { return _strip; }

protected:
    ArenaMonumentChestDialog() = default;
    void setupUi() override;

private:
    cocos2d::Sprite* sprite(const std::string& path);
    void picture(cocos2d::Node* parent, const std::string& name, const cocos2d::Size& size,
                 const cocos2d::Vec2& position, bool fit, int z);
    cocos2d::MenuItemSprite* button(cocos2d::Node* parent, const std::string& name, const cocos2d::Size& size,
                                    std::function<void()> action, const cocos2d::Vec2& position);

    std::vector<network::TrialTowerReward> _rewards;
    std::function<void()> _onClaim;
    TextureLoader _textureLoader;
    cocos2d::MenuItemSprite* _claimButton = nullptr;
    cocos2d::ui::ScrollView* _strip = nullptr;
    bool _pending = false;
    bool _closing = false;
};

} // namespace qarn::arena
