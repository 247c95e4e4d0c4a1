#pragma once
// One treasure fragment's information (icon, name, what it composes into) with a rob button, the
// entry to the robbery: the robbery dialog opens as this dialog's child, and when it closes this
// dialog closes with it and reports itself closed once. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "features/challenges/TreasureRobberyDialog.h"

namespace cocos2d {
class MenuItemSprite;
class Sprite;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::ui {

struct TreasureFragmentInfoData {
    int32_t kind = 0; // 1 a wing fragment, anything else a charm fragment
    int32_t fragmentId = 0;
    int32_t artifactId = 0;
    int32_t artifactRank = 2; // carried for the caller, not shown
    std::string name;
    std::string artifactName;
    std::string iconPath;
    std::string description;
};

class TreasureFragmentInfoDialog : public cocos2d::Node {
public:
    using SpriteLoader = TreasureRobberyDialog::SpriteLoader;
    using RobCallback = std::function<void(const TreasureFragmentInfoData&)>;

    static constexpr const char* kName = "treasure-fragment-info-dialog";

    static TreasureFragmentInfoDialog* create(const TreasureFragmentInfoData& info, RobCallback onRob,
                                              std::function<void()> onClosed, SpriteLoader spriteLoader);

    void setRobberyContext(const TreasureRobberyData& data, const TreasureRobberyDialog::Actions& hooks);
    void present();
    void dismiss();
    void handleRob();
    // Closes at once, without an animation: the robbery dialog has gone.
    void finishRobberyFlow();
    void onEnter() override;
    void onExit() override;
    cocos2d::Sprite* createSprite(const std::string& logicalPath);

    // Read by the tests.
    const TreasureFragmentInfoData& data() const { return info; }
    const TreasureRobberyData& robberyContext() const { return robberyData; }
    bool isClosing() const { return closing; }
    bool robberyOpened() const { return robberyOpen; }
    cocos2d::Node* panelNode() const { return panel; }

protected:
    TreasureFragmentInfoDialog() = default;
    ~TreasureFragmentInfoDialog() override;
    bool initWithData(const TreasureFragmentInfoData& data, RobCallback onRob, std::function<void()> onClosed,
                      SpriteLoader spriteLoader);

private:
    void buildDialog();
    cocos2d::MenuItemSprite* createButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                          std::function<void()> callback);
    void closeNow();

    TreasureFragmentInfoData info;
    RobCallback onRob;
    std::function<void()> onClosed;
    SpriteLoader spriteLoader;
    TreasureRobberyData robberyData;
    TreasureRobberyDialog::Actions actions;
    memory::TextureRegistry textures;
    cocos2d::Node* panel = nullptr;
    cocos2d::ui::Layout* inputBlocker = nullptr;
    float panelScale = 1.f;
    bool closing = false;
    bool robbing = false;
    bool robberyOpen = false;
    std::shared_ptr<int> aliveToken;
};

// The data with what is empty filled in: icon, name and description.
TreasureFragmentInfoData completedFragmentInfo(const TreasureFragmentInfoData& data);

} // namespace qarn::ui
