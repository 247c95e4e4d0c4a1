/*
 * Shows a toast that runs its own entrance, hold and exit and then removes itself. The public show
 * calls all lead to present, which measures the text, finds a position, draws the panel and starts
 * the animation. The toast's node name in the scene is the shared state: present and dismiss
 * remove by it, and shownOptions looks it up. The node carries its options so that they can be
 * read back while it is up.
 */
#include "ui/GameNotification.h"

#include <algorithm>
#include <new>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "ui/GameLabel.h"
#include "ui/RoundedRect.h"
#include "ui/UiActionScope.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

namespace {
constexpr float kFontSize = 18.f;
constexpr float kMinWrapWidth = 190.f;
constexpr float kMaxWrapWidth = 480.f;
// Share of the safe width at which text wraps, held between the two limits above: a safe width of
// 500 wraps at 360, 800 at 480 and 200 at 190.
constexpr float kWrapShare = 0.72f;
constexpr float kMinLabelWidth = 120.f;
constexpr float kMinLabelHeight = 26.f;
// Both paddings are totals for two sides, so the text has 16 left and right and 9 above and below.
constexpr float kPaddingX = 32.f;
constexpr float kPaddingY = 18.f;
constexpr float kDefaultHeightShare = 0.15f;
constexpr float kEntranceSeconds = 0.16f;
constexpr float kExitSeconds = 0.18f;
constexpr float kRise = 8.f;
constexpr float kEntranceScale = 0.96f;

// The toast keeps the options it was shown with.
class ToastNode : public cocos2d::Node {
public:
    static ToastNode* create(const GameNotification::Options& options)
    {
        auto* node = new (std::nothrow) ToastNode(options);
        if (node && node->init()) {
            node->autorelease();
            return node;
        }
        delete node;
        return nullptr;
    }
    const GameNotification::Options options;

private:
    explicit ToastNode(const GameNotification::Options& shown)
        : options(shown)
    {
    }
};
} // namespace

cocos2d::Scene* GameNotification::resolveScene(cocos2d::Node* host)
{
    if (host) {
        if (cocos2d::Scene* scene = host->getScene())
            return scene;
        // Catches a host that is itself a scene and so has no parent to be found through.
        if (auto* scene = dynamic_cast<cocos2d::Scene*>(host))
            return scene;
    }
    return cocos2d::Director::getInstance()->getRunningScene();
}

void GameNotification::show(cocos2d::Node* host, const std::string& text, const Options& options)
{
    present(host, nullptr, Placement::Default, text, 0.f, options);
}

void GameNotification::showAbove(cocos2d::Node* host, cocos2d::Node* anchor, const std::string& text, float gap,
                                 const Options& options)
{
    present(host, anchor, Placement::Above, text, gap, options);
}

void GameNotification::showHorizontallyCenteredOn(cocos2d::Node* host, cocos2d::Node* anchor, const std::string& text,
                                                  const Options& options)
{
    present(host, anchor, Placement::HorizontallyCentered, text, 0.f, options);
}

bool GameNotification::shownOptions(cocos2d::Node* host, Options* out)
{
    cocos2d::Scene* scene = resolveScene(host);
    // The cast also turns away a node that merely has the same name, since only a ToastNode has
    // options to return.
    auto* toast = scene ? dynamic_cast<ToastNode*>(scene->getChildByName(kNodeName)) : nullptr;
    if (!toast)
        return false;
    if (out)
        *out = toast->options;
    return true;
}

void GameNotification::dismiss(cocos2d::Node* host)
{
    if (cocos2d::Scene* scene = resolveScene(host))
        scene->removeChildByName(kNodeName, true);
}

void GameNotification::bindPendingFeatureNotifications(UiActionScope* scope, cocos2d::Node* host,
                                                       const std::string& text, const Options& options)
{
    if (!scope)
        return;
    // The scene is resolved when the action runs, not here. Text and options are copied, but the
    // host is kept as a plain pointer, so it must live as long as the action can be triggered.
    scope->registerAction(pendingFeatureAction(),
                          [host, text, options](const UiActionContext&) { show(host, text, options); });
}

void GameNotification::present(cocos2d::Node* host, cocos2d::Node* anchor, Placement placement, const std::string& text,
                               float gap, const Options& options)
{
    // Returns before the removal below, so an empty text leaves the current toast up.
    if (text.empty())
        return;
    cocos2d::Scene* scene = resolveScene(host);
    if (!scene)
        return;
    // Removal with cleanup also stops the old toast's running sequence, and keeps the name unique
    // in the scene.
    scene->removeChildByName(kNodeName, true);

    const cocos2d::Rect R = currentViewport().safe;
    const float wrapWidth = std::max(kMinWrapWidth, std::min(kMaxWrapWidth, kWrapShare * R.size.width));
    cocos2d::Label* label = createGameLabel(text, kFontSize);
    if (!label)
        return;
    // Measured while the label is still unwrapped, since this width decides whether wrapping is
    // needed. At a wrap width of 360, text 500 wide is wrapped to 360, while text 60 wide stays on
    // its line in a 120 wide area.
    const cocos2d::Size natural = label->getContentSize();
    const float labelWidth = std::max(kMinLabelWidth, std::min(wrapWidth, natural.width));
    label->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
    if (natural.width > wrapWidth)
        label->setDimensions(wrapWidth, 0);
    else
        label->setDimensions(0, 0);
    label->setTextColor(cocos2d::Color4B(255, 239, 66, 255));
    const float labelHeight = std::max(kMinLabelHeight, label->getContentSize().height);
    const float W = labelWidth + kPaddingX;
    const float H = labelHeight + kPaddingY;

    // Any kind other than Success gets the orange rim, including other numbers passed through the
    // int32_t constructor.
    const cocos2d::Color4F rim = options.kind == Success ? cocos2d::Color4F(0.94f, 0.76f, 0.34f, 1.0f)
                                                         : cocos2d::Color4F(0.9f, 0.58f, 0.2f, 1.0f);

    cocos2d::Vec2 P(R.getMidX(), R.getMinY() + kDefaultHeightShare * R.size.height);
    // An anchor outside this scene has no usable position in it, so the toast stays at the default
    // place.
    if (anchor && placement != Placement::Default && anchor->getScene() == scene) {
        const cocos2d::Size a = anchor->getContentSize();
        if (placement == Placement::HorizontallyCentered) {
            // Going through world space takes in the position and scale of every node between the
            // anchor and the scene.
            const cocos2d::Vec2 world = anchor->convertToWorldSpace(cocos2d::Vec2(a.width / 2, a.height / 2));
            P.x = scene->convertToNodeSpace(world).x;
        } else {
            const cocos2d::Vec2 top =
                scene->convertToNodeSpace(anchor->convertToWorldSpace(cocos2d::Vec2(a.width / 2, a.height)));
            // P is the panel's centre, hence the half height: an anchor top at 200, a gap of 10
            // and a height of 44 give 232, with the lower edge at 210.
            P = cocos2d::Vec2(top.x, top.y + std::max(0.f, gap) + H / 2);
        }
    }
    // Added before the limits below, so an offset cannot push the toast out of the safe rectangle
    // when it fits.
    P.y += options.yOffset;
    // Inside the safe rectangle; when the panel is larger, the lower bound wins.
    P.x = std::max(R.getMinX() + W / 2, std::min(R.getMaxX() - W / 2, P.x));
    P.y = std::max(R.getMinY() + H / 2, std::min(R.getMaxY() - H / 2, P.y));

    cocos2d::Node* toast = ToastNode::create(options);
    cocos2d::DrawNode* panel = cocos2d::DrawNode::create();
    if (!toast || !panel)
        return;
    toast->setName(kNodeName);
    // Lets the fades on the toast reach the panel and the label.
    toast->setCascadeOpacityEnabled(true);
    toast->setContentSize(cocos2d::Size(W, H));
    toast->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    toast->setIgnoreAnchorPointForPosition(false);
    toast->setPosition(P);
    // Painted from back to front: a shadow 4 lower, the rim at full size, then the fill inset by
    // 3, which leaves the rim visible as a border. The order matters because all three go into one
    // draw node.
    drawSolidRoundedRect(panel, cocos2d::Rect(0, -4, W, H), 8, cocos2d::Color4F(0.18f, 0.07f, 0.02f, 0.78f));
    drawSolidRoundedRect(panel, cocos2d::Rect(0, 0, W, H), 8, rim);
    drawSolidRoundedRect(panel, cocos2d::Rect(3, 3, W - 6, H - 6), 6, cocos2d::Color4F(0.16f, 0.09f, 0.055f, 0.94f));
    toast->addChild(panel, 0);
    label->setPosition(cocos2d::Vec2(W / 2, H / 2));
    toast->addChild(label, 1);
    scene->addChild(toast, kZOrder);

    // Starting state of the entrance: transparent, slightly small and 8 below P. The upward move
    // covers the same 8, so the toast comes to rest exactly at P.
    toast->setOpacity(0);
    toast->setScale(kEntranceScale);
    toast->setPosition(P.x, P.y - kRise);
    // The default options give 0.16 + 2.6 + 0.18 = 2.94 seconds in all. RemoveSelf has to come
    // last, as it takes the toast out of the scene once the exit has been seen.
    toast->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::FadeTo::create(kEntranceSeconds, 255),
                               cocos2d::ScaleTo::create(kEntranceSeconds, 1.0f),
                               cocos2d::MoveBy::create(kEntranceSeconds, cocos2d::Vec2(0, kRise)), nullptr),
        cocos2d::DelayTime::create(std::max(0.f, options.seconds)),
        cocos2d::Spawn::create(cocos2d::FadeOut::create(kExitSeconds),
                               cocos2d::MoveBy::create(kExitSeconds, cocos2d::Vec2(0, -kRise)), nullptr),
        cocos2d::RemoveSelf::create(), nullptr));
}

} // namespace qarn::ui
