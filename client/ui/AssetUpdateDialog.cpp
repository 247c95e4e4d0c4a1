/*
 * Shows a modal message in one of two layouts and turns a button press into one callback.
 * `initWithContent` first makes the action scope and registers the two handlers, then lays a
 * touch-blocking dim layer, and only then builds a layout, because `buildButton` binds its item to
 * the scope already held by the dialog. The framed layout adds its parts straight to the dialog
 * and can draw a frame when the image is absent; the game confirmation layout puts them under one
 * scaled root and fails without its panel image. Both handlers empty the shared pair of callbacks
 * before running one.
 */
#include "ui/AssetUpdateDialog.h"

#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "platform/CCImage.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/UiActionScope.h"
#include "ui/ViewportLayout.h"

namespace {

using qarn::assets::BootstrapAssetManager;
using qarn::assets::MaterializedAsset;
using qarn::assets::RemoteAssetManager;

// The frame layout's box, shared by the frame image and the drawn frame.
constexpr float kFrameWidth = 620.f;
constexpr float kFrameHeight = 416.64f;
// Distance of each button from the middle when there are two, in both layouts.
constexpr float kButtonOffset = 92.f;
// Size of the confirmation panel before its root is scaled to the safe area.
constexpr float kPanelWidth = 548.f;
constexpr float kPanelHeight = 326.f;

cocos2d::Sprite* createAssetSprite(const char* logicalPath) { return qarn::ui::createDialogSprite(logicalPath, "Dialog"); }

// A caption image trimmed to its visible pixels.
cocos2d::Sprite* createCaptionSprite(const std::string& logicalPath)
{
    cocos2d::Sprite* sprite = createAssetSprite(logicalPath.c_str());
    if (!sprite)
        return nullptr;
    // The image is decoded a second time here because its alpha values are needed in memory. The
    // sprite already exists, so each failure below returns it untrimmed.
    MaterializedAsset asset;
    std::string error;
    if (!BootstrapAssetManager::instance().materializeByLogicalPath(logicalPath, &asset, &error) &&
        !RemoteAssetManager::instance().materializeByLogicalPath(logicalPath, &asset, &error))
        return sprite;
    const qarn::assets::AssetBinFile* file = asset.fileForRole("main");
    if (!file || file->bytes.empty())
        return sprite;
    cocos2d::Image image;
    if (!image.initWithImageData(file->bytes.data(), static_cast<ssize_t>(file->bytes.size())))
        return sprite;
    const int W = image.getWidth(), H = image.getHeight();
    // Only four bytes per pixel with alpha is accepted, and the length check keeps the index in
    // the loop inside the buffer.
    if (!image.hasAlpha() || image.getBitPerPixel() != 32 || W <= 0 || H <= 0 ||
        image.getDataLen() < static_cast<ssize_t>(W) * H * 4)
        return sprite;
    const unsigned char* pixels = image.getData();
    // The box starts inside out, so the first visible pixel sets all four edges. A fully
    // transparent image leaves `maxX` at -1 and the sprite keeps its whole rectangle.
    int minX = W, maxX = -1, minY = H, maxY = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (pixels[(static_cast<size_t>(y) * W + x) * 4 + 3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // Both edges are inclusive, hence the + 1: columns 10 to 49 give a width of 40.
    if (maxX >= 0)
        sprite->setTextureRect(cocos2d::Rect(static_cast<float>(minX), static_cast<float>(minY),
                                             static_cast<float>(maxX - minX + 1), static_cast<float>(maxY - minY + 1)));
    return sprite;
}

// What differs between the buttons of the two layouts.
struct ButtonLook {
    // The button image is scaled to this width and its height follows in proportion.
    float width; // on screen
    float pathCaptionHeight; // the most a caption from a path may take on screen
    // Chooses the look of a text caption; caption images ignore it.
    bool gameStyle;
};

// Makes one button in its own menu and adds it to `parent` as the last step, so a false return
// leaves `parent` without it. The dialog is passed apart from `parent` because the scope belongs
// to the dialog even when the button sits under the confirmation root.
bool buildButton(AssetUpdateDialog* dialog, cocos2d::Node* parent, int menuZ, const cocos2d::Vec2& position,
                 const std::string& text, bool forCancel, bool defaultCaptionAssets, const std::string& captionAsset,
                 const ButtonLook& look)
{
    cocos2d::Sprite* normal =
        createAssetSprite(forCancel ? AssetUpdateDialog::DialogCancelButton : AssetUpdateDialog::DialogActionButton);
    if (!normal)
        return false;
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(normal->getTexture());
    if (!pressed)
        return false;
    pressed->setColor(cocos2d::Color3B(210, 230, 245));
    cocos2d::MenuItemSprite* item = cocos2d::MenuItemSprite::create(normal, pressed);
    if (!item)
        return false;
    item->setName(forCancel ? "dialog-cancel-button" : "dialog-action-button");
    qarn::ui::UiActionScope* scope = qarn::ui::getUiActionScope(dialog);
    if (!scope)
        return false;
    // The id links the item to the handler registered in `initWithContent`, so both layouts share
    // the same two handlers.
    scope->bind(item, forCancel ? AssetUpdateDialog::kCancelId : AssetUpdateDialog::kActionId, "", true);
    qarn::ui::attachActionButtonHover(item, normal);

    const cocos2d::Size size = normal->getContentSize();
    const float w = size.width, h = size.height;
    // Children of the item are placed in the unscaled units of its image. An image 316 wide shown
    // at 158 has an `itemScale` of 0.5, which the caption sizes below have to allow for.
    const float itemScale = w > 0 ? look.width / w : 1.f;
    item->setScale(itemScale);
    item->setPosition(position);

    cocos2d::Sprite* caption = nullptr;
    bool fromPath = false;
    // The caption is chosen in order: the given path, the default image, then text. A given path
    // that yields no sprite goes on to the text, not to the default image.
    if (!captionAsset.empty()) {
        caption = createCaptionSprite(captionAsset);
        fromPath = true;
    } else if (defaultCaptionAssets) {
        caption =
            createAssetSprite(forCancel ? AssetUpdateDialog::DialogCancelText : AssetUpdateDialog::DialogActionText);
    }
    if (caption) {
        const cocos2d::Size c = caption->getContentSize();
        // A caption from a path is limited by on-screen height and by 80% of the button's width.
        // With an `itemScale` of 0.5, a limit of 30, `w` of 316 and a 100 x 40 caption, the choice
        // is min(1.5, 2.528) = 1.5: 60 units high in the item, 30 on screen. A default caption
        // takes 66% of the width whatever its height.
        if (c.width > 0 && c.height > 0)
            caption->setScale(fromPath ? std::min(look.pathCaptionHeight / itemScale / c.height, 0.8f * w / c.width)
                                       : 0.66f * w / c.width);
        caption->setName(forCancel ? "dialog-cancel-caption-asset" : "dialog-action-caption-asset");
        caption->setPosition(cocos2d::Vec2(w / 2, h / 2));
        item->addChild(caption, 2);
    } else if (look.gameStyle) {
        if (cocos2d::Label* label = qarn::ui::createGameLabel(text, 23)) {
            label->setTextColor(cocos2d::Color4B(255, 255, 255, 255));
            label->enableOutline(cocos2d::Color4B(88, 48, 32, 255), 1);
            label->setPosition(cocos2d::Vec2(w / 2, h / 2));
            // Undoes the item's scale, so the font size is the size on screen before any scaling
            // of `parent`.
            label->setScale(1.f / itemScale);
            item->addChild(label, 2);
        }
    } else if (cocos2d::Label* label = qarn::ui::applyDialogActionStyle(qarn::ui::createGameLabel(text, 20))) {
        label->setPosition(cocos2d::Vec2(w / 2, h / 2 - 1.5f));
        label->setScale(1.f / itemScale);
        item->addChild(label, 2);
    }

    cocos2d::Menu* menu = cocos2d::Menu::create();
    if (!menu)
        return false;
    // With the menu at zero, `position` is read in the coordinates of `parent`.
    menu->setPosition(cocos2d::Vec2::ZERO);
    menu->addChild(item);
    parent->addChild(menu, menuZ);
    return true;
}

// Centres the text in a fixed box whose middle is `at`. Null passes through, so callers can nest
// the label makers and test only the result.
cocos2d::Label* centredLabel(cocos2d::Label* label, const cocos2d::Size& box, const cocos2d::Vec2& at)
{
    if (!label)
        return nullptr;
    label->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
    label->setDimensions(box.width, box.height);
    label->setPosition(at);
    return label;
}

} // namespace

AssetUpdateDialog* AssetUpdateDialog::create(const Content& content, Callback onAction, Callback onCancel)
{
    // A failed allocation skips the init and reaches `finishCreate` as null with a false result.
    auto* dialog = new (std::nothrow) AssetUpdateDialog();
    return cocos2d::detail::finishCreate(
        dialog, dialog && dialog->initWithContent(content, std::move(onAction), std::move(onCancel)));
}

bool AssetUpdateDialog::initWithContent(const Content& content, Callback onAction, Callback onCancel)
{
    if (!Node::init())
        return false;
    _actionCallback = std::move(onAction);
    _cancelCallback = std::move(onCancel);

    // The scope is reset before the actions are registered, and both come before any button is
    // built; `buildButton` gives up when it finds no scope.
    qarn::ui::UiActionScope* scope = qarn::ui::resetUiActionScope(this);
    if (!scope)
        return false;
    scope->registerAction(kActionId,
                          [this](const qarn::ui::UiActionContext& context) { this->onAction(context.trigger); });
    scope->registerAction(kCancelId,
                          [this](const qarn::ui::UiActionContext& context) { this->onCancel(context.trigger); });

    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    // All positions come from the viewport, so the dim layer covers the screen only while the
    // dialog itself stays at the origin of an unscaled parent.
    const cocos2d::Vec2 C = viewport.safeCenter;

    cocos2d::LayerColor* dim = cocos2d::LayerColor::create(cocos2d::Color4B(23, 31, 44, 150),
                                                           viewport.visible.size.width, viewport.visible.size.height);
    if (dim) {
        dim->setPosition(viewport.visible.origin);
        addChild(dim, 0);
        auto* listener = cocos2d::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // Returning true claims the touch, and swallowing then stops it from going further down.
        // The buttons are drawn above the dim layer, so their menus are asked first.
        listener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, dim);
    }

    // From here the result of the other layout decides whether `create` returns a dialog.
    if (content.gameConfirmationStyle)
        return addGameConfirmationContent(content, C, viewport.safe);

    if (!addHomeLoginDialogFrame(C))
        addFallbackFrame(C);
    const bool titled = !content.title.empty();
    if (titled) {
        if (cocos2d::Label* title =
                centredLabel(qarn::ui::applyDialogBodyStyle(qarn::ui::createGameLabel(content.title, 26)),
                             cocos2d::Size(500, 52), C + cocos2d::Vec2(0, 112)))
            addChild(title, 3);
    }
    // With a title the message box spans -43 to 83 around the centre, just below the title box
    // that starts at 86. Without one it grows to -45 to 105 and takes up part of the free space.
    _messageLabel = centredLabel(qarn::ui::applyDialogBodyStyle(qarn::ui::createGameLabel(content.message, 20)),
                                 cocos2d::Size(500, titled ? 126 : 150), C + cocos2d::Vec2(0, titled ? 20 : 30));
    if (_messageLabel)
        addChild(_messageLabel, 3);
    // A single button sits in the middle. Two are 184 apart, which leaves 26 between images 158
    // wide.
    const bool withCancel = !content.cancelText.empty();
    addImageActionButton(C, content.actionText, false, withCancel ? kButtonOffset : 0.f, content.defaultCaptionAssets,
                         content.actionCaptionAsset);
    if (withCancel)
        addImageActionButton(C, content.cancelText, true, -kButtonOffset, content.defaultCaptionAssets,
                             content.cancelCaptionAsset);
    return true;
}

// False means that nothing was added and the caller has to draw the frame itself.
bool AssetUpdateDialog::addHomeLoginDialogFrame(const cocos2d::Vec2& centre)
{
    std::string error;
    cocos2d::Texture2D* texture = qarn::ui::loadStoreTexture(HomeLoginDialogFrame, &error);
    if (!texture) {
        cocos2d::log("Home login dialog frame unavailable: %s", error.c_str());
        return false;
    }
    cocos2d::Sprite* frame = cocos2d::Sprite::createWithTexture(texture);
    if (!frame)
        return false;
    const cocos2d::Size size = frame->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return false;
    // The smaller ratio keeps the image's proportions inside the box: 1240 x 1000 gives min(0.5,
    // 0.41664), so the height decides.
    frame->setScale(std::min(kFrameWidth / size.width, kFrameHeight / size.height));
    frame->setPosition(centre);
    addChild(frame, 2);
    return true;
}

void AssetUpdateDialog::addFallbackFrame(const cocos2d::Vec2& centre)
{
    cocos2d::DrawNode* frame = cocos2d::DrawNode::create(2);
    if (!frame)
        return;
    const cocos2d::Color4F brown(0.43f, 0.23f, 0.10f, 1.f);
    const cocos2d::Color4F cream(1.f, 0.97f, 0.80f, 1.f);
    const cocos2d::Color4F gold(1.f, 0.83f, 0.58f, 1.f);
    // `x` is half the width, since each band is symmetric about the centre; the two y values are
    // offsets from it.
    struct Band {
        float x, yFrom, yTo;
        cocos2d::Color4F color;
    };
    // Order matters because later bands cover earlier ones: first the brown body with its cream
    // inside, then a brown rail with a gold middle at the top and at the bottom. The rails reach
    // 310 to each side, the full `kFrameWidth`.
    const Band bands[] = {
        {303.8f, -191.6544f, 191.6544f, brown}, {288.3f, -177.072f, 177.072f, cream},
        {310.f, 166.656f, 204.1536f, brown},    {297.6f, 174.9888f, 195.8208f, gold},
        {310.f, -204.1536f, -166.656f, brown},  {297.6f, -195.8208f, -174.9888f, gold},
    };
    for (const Band& band : bands)
        frame->drawSolidRect(centre + cocos2d::Vec2(-band.x, band.yFrom), centre + cocos2d::Vec2(band.x, band.yTo),
                             band.color);
    addChild(frame, 2);
}

bool AssetUpdateDialog::addImageActionButton(const cocos2d::Vec2& centre, const std::string& text, bool forCancel,
                                             float offsetX, bool defaultCaptionAssets, const std::string& captionAsset)
{
    return buildButton(this, this, 4, centre + cocos2d::Vec2(offsetX, -132), text, forCancel, defaultCaptionAssets,
                       captionAsset, ButtonLook{158.f, 30.f, false});
}

bool AssetUpdateDialog::addGameConfirmationContent(const Content& content, const cocos2d::Vec2& centre,
                                                   const cocos2d::Rect& safeRect)
{
    cocos2d::Node* root = cocos2d::Node::create();
    if (!root)
        return false;
    root->setPosition(centre);
    addChild(root, 2);
    // Shrinks the whole layout to leave 10 units on each side, and never enlarges it. A 480 x 320
    // safe area gives min(1, 460/548, 300/326), about 0.839. The floor of 0.1 keeps the scale
    // positive when the safe area is under 20 units.
    const float s = std::min({1.f, std::max(0.1f, safeRect.size.width - 20) / kPanelWidth,
                              std::max(0.1f, safeRect.size.height - 20) / kPanelHeight});
    // Opens at 92% and settles at `s` after a slight overshoot. The action writes the root's scale
    // until it ends, so another scale set meanwhile would be lost.
    root->setScale(0.92f * s);
    root->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, s)));

    cocos2d::Sprite* panel = createAssetSprite(kGameConfirmationPanel);
    if (!panel)
        return false;
    const cocos2d::Size size = panel->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return false;
    // Width and height are scaled apart, so the panel fills its exact box whatever the image's
    // proportions.
    panel->setScaleX(kPanelWidth / size.width);
    panel->setScaleY(kPanelHeight / size.height);
    panel->setPosition(cocos2d::Vec2::ZERO);
    root->addChild(panel, 1);

    if (!content.title.empty()) {
        if (cocos2d::Label* title = centredLabel(qarn::ui::createGameLabel(content.title, 27), cocos2d::Size(460, 42),
                                                 cocos2d::Vec2(0, 109))) {
            title->setTextColor(cocos2d::Color4B(126, 70, 38, 255));
            root->addChild(title, 2);
        }
    }
    _messageLabel =
        centredLabel(qarn::ui::createGameLabel(content.message, 24), cocos2d::Size(470, 150), cocos2d::Vec2(0, 26));
    if (_messageLabel) {
        _messageLabel->setTextColor(cocos2d::Color4B(92, 61, 39, 255));
        root->addChild(_messageLabel, 2);
    }

    // Checked here because the results of the `buildButton` calls below are not read.
    if (!qarn::ui::getUiActionScope(this))
        return false;
    const bool withCancel = !content.cancelText.empty();
    const ButtonLook look{138.f, 24.f, true};
    if (withCancel)
        buildButton(this, root, 3, cocos2d::Vec2(-kButtonOffset, -108), content.cancelText, true,
                    content.defaultCaptionAssets, content.cancelCaptionAsset, look);
    buildButton(this, root, 3, cocos2d::Vec2(withCancel ? kButtonOffset : 0.f, -108), content.actionText, false,
                content.defaultCaptionAssets, content.actionCaptionAsset, look);
    return true;
}

void AssetUpdateDialog::setMessage(const std::string& text)
{
    // The label can be null when it could not be made; the new text is then dropped.
    if (_messageLabel)
        _messageLabel->setString(text);
}

void AssetUpdateDialog::onAction(cocos2d::Ref*)
{
    // Without an action callback the press changes nothing and cancel keeps its own callback.
    if (!_actionCallback)
        return;
    // Copied first: the callback may remove this dialog or replace the scene.
    const Callback callback = _actionCallback;
    // Both are cleared before the call, so a second press cannot run either one. The dialog does
    // not remove itself here; that is left to the callback.
    _actionCallback = nullptr;
    _cancelCallback = nullptr;
    callback();
}

void AssetUpdateDialog::onCancel(cocos2d::Ref*)
{
    // Same copy and clear order as in `onAction`. With no callback left, including after an
    // earlier press has used it up, cancel removes the dialog; otherwise closing is up to the
    // callback.
    const Callback callback = _cancelCallback;
    _actionCallback = nullptr;
    _cancelCallback = nullptr;
    if (callback)
        callback();
    else
        removeFromParent();
}
