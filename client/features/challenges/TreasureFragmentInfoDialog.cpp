/*
 * Shows one fragment's details on a scaled panel above a touch-blocking layer and hands over to
 * the robbery dialog, which it adds as its own child. Creation fills gaps in the data and builds
 * the nodes; the caller then adds the dialog to a parent and calls present. The closing flag makes
 * the end final, robbing covers the hand-over itself, and robberyOpen holds from then on. A token
 * made on entering and dropped on leaving or closing tells a late robbery callback to do nothing.
 * The animated and the immediate way of closing end in the same step, which reports closed at most
 * once.
 */
#include "features/challenges/TreasureFragmentInfoDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "assets/CocosThread.h"
#include "base/CCConsole.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/challenges/RobberyVisual.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {
namespace {

namespace vi = localization::vi;
using cocos2d::Vec2;
using localization::localVi;

bool onGameThread(const char* operation)
{
    // The temporary string lives until the call returns, so the pointer stays valid for the whole
    // check.
    return threading::CocosThread::require((std::string("TreasureFragmentInfoDialog::") + operation).c_str());
}

std::string withoutPrefix(const std::string& text, const std::string& prefix)
{
    // compare clips its range to the text's length, so a text shorter than the prefix does not
    // match and comes back whole.
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

cocos2d::Label* panelLabel(const std::string& text, float size, const char* name, const Vec2& anchor,
                           const Vec2& position, const cocos2d::Size& box, cocos2d::TextVAlignment vertical,
                           cocos2d::Label::Overflow overflow, const cocos2d::Color4B& colour)
{
    cocos2d::Label* label = createGameLabel(text, size);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    // The fixed box is what the overflow mode shrinks or clips against.
    label->setDimensions(box.width, box.height);
    label->setHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
    label->setVerticalAlignment(vertical);
    label->setOverflow(overflow);
    label->setTextColor(colour);
    return label;
}

} // namespace

TreasureFragmentInfoData completedFragmentInfo(const TreasureFragmentInfoData& data)
{
    TreasureFragmentInfoData out = data;
    if (out.iconPath.empty())
        out.iconPath = assets::iconAssetPath(out.fragmentId);
    if (out.name.empty())
        out.name = localVi[vi::kFragmentInfoDefaultName];
    if (out.description.empty()) {
        const bool wing = out.kind == 1;
        out.description = std::string(localVi[vi::kFragmentInfoComposes]) +
            localVi[wing ? vi::kFragmentInfoWing : vi::kFragmentInfoCharm];
        // The artifact's name goes on a second line without its kind's prefix, because the first
        // line already carries a text for the kind. A name that is empty, or nothing but the
        // prefix, leaves the first line alone.
        const std::string rest =
            withoutPrefix(out.artifactName, localVi[wing ? vi::kFragmentInfoWingPrefix : vi::kFragmentInfoCharmPrefix]);
        if (!rest.empty())
            out.description += "\n" + rest;
    }
    return out;
}

TreasureFragmentInfoDialog::~TreasureFragmentInfoDialog() = default;

TreasureFragmentInfoDialog* TreasureFragmentInfoDialog::create(const TreasureFragmentInfoData& info, RobCallback onRob,
                                                               std::function<void()> onClosed, SpriteLoader spriteLoader)
{
    if (!onGameThread("create"))
        return nullptr;
    auto* dialog = new (std::nothrow) TreasureFragmentInfoDialog();
    // The autorelease pool takes over only after a successful init, so the caller must add the
    // dialog to a parent or retain it. A failed one has no other holder yet and is deleted
    // directly.
    if (dialog && dialog->initWithData(info, std::move(onRob), std::move(onClosed), std::move(spriteLoader))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool TreasureFragmentInfoDialog::initWithData(const TreasureFragmentInfoData& data, RobCallback rob,
                                              std::function<void()> closed, SpriteLoader loader)
{
    // Zero is the struct's default id, so data that was never filled in is refused here.
    if (!Node::init() || data.fragmentId <= 0)
        return false;
    info = completedFragmentInfo(data);
    onRob = std::move(rob);
    onClosed = std::move(closed);
    // The members must be in place before the build, which reads info and loads its images through
    // this loader.
    spriteLoader = std::move(loader);
    setName(kName);
    buildDialog();
    // buildDialog has no result of its own; it sets panel back to null when it has to give up.
    return panel != nullptr;
}

cocos2d::Sprite* TreasureFragmentInfoDialog::createSprite(const std::string& path)
{
    // A given loader replaces the registry completely: when it returns null, textures is not tried
    // instead.
    if (spriteLoader)
        return spriteLoader(path);
    std::string error;
    cocos2d::Texture2D* texture = textures.loadOrGet(path, "main", &error);
    if (!texture) {
        cocos2d::log("Treasure fragment info asset unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return cocos2d::Sprite::createWithTexture(texture);
}

cocos2d::MenuItemSprite* TreasureFragmentInfoDialog::createButton(const std::string& path, float width,
                                                                  const Vec2& position, std::function<void()> callback)
{
    return robbery_visual::button(
        panel, "", path, nullptr, width, position, [this](const std::string& image) { return createSprite(image); },
        [this, callback = std::move(callback)] {
            // Presses do nothing during the closing animation, during the hand-over and once the
            // robbery dialog has been opened, so the callbacks passed in need no such check for
            // clicks.
            if (closing || robbing || robberyOpen)
                return;
            audio::AudioService::instance().playUiClick();
            if (callback)
                callback();
        });
}

void TreasureFragmentInfoDialog::buildDialog()
{
    const ViewportLayout viewport = currentViewport();
    inputBlocker = cocos2d::ui::Layout::create();
    inputBlocker->setName("fragment-info-input-blocker");
    inputBlocker->setContentSize(viewport.visible.size);
    inputBlocker->setPosition(viewport.visible.origin);
    inputBlocker->setTouchEnabled(true);
    inputBlocker->setSwallowTouches(true);
    addChild(inputBlocker, 0);

    panel = cocos2d::Node::create();
    panel->setName("fragment-info-panel");
    // Without cascading, the fades in present and dismiss would change the panel's own opacity and
    // leave its children fully visible.
    panel->setCascadeOpacityEnabled(true);
    panel->setPosition(viewport.safeCenter);
    // The panel is laid out in fixed units and given 552 by 362 of them, with 24 taken off each
    // side length of the safe area. The tightest limit wins: 1280 by 720 allows 2.28 and 1.92, so
    // the cap of 1.15 holds, while 800 by 360 allows 1.41 and 0.93, so 0.93 is used. The inner max
    // keeps the scale above zero on a tiny area.
    panelScale = std::min({1.15f, std::max(1.f, viewport.safe.size.width - 24) / 552.f,
                           std::max(1.f, viewport.safe.size.height - 24) / 362.f});
    panel->setScale(panelScale);
    addChild(panel, 1);

    cocos2d::Sprite* background = createSprite("/assets/imgs/img5723.bin");
    // The background is the one image the dialog cannot do without; the others are left out when
    // they fail to load. The pointer is cleared because removal can free the node, and null makes
    // initWithData fail.
    if (!background) {
        panel->removeFromParent();
        panel = nullptr;
        return;
    }
    background->setName("fragment-info-background");
    robbery_visual::fit(background, 524, 334, false);
    panel->addChild(background, 0);
    if (cocos2d::Sprite* header = createSprite("/assets/imgs/img5722.bin")) {
        header->setName("fragment-info-header-background");
        robbery_visual::fit(header, 491, 36, false);
        header->setPosition(1.5f, 131);
        panel->addChild(header, 1);
    }
    if (cocos2d::Sprite* headerText = createSprite("/assets/imgs/img5738.bin")) {
        headerText->setName("fragment-info-header-text");
        robbery_visual::fit(headerText, 220, 28, true);
        // Makes the text one unit taller than fit left it. A 56 high image that fit set to 0.5
        // shows 28 high; 0.5 + 1/56 makes that 29.
        if (headerText->getContentSize().height > 0)
            headerText->setScale(headerText->getScale() + 1.f / headerText->getContentSize().height);
        headerText->setPosition(56, 131);
        panel->addChild(headerText, 2);
    }
    if (cocos2d::Sprite* icon = createSprite(info.iconPath)) {
        icon->setName("fragment-info-icon");
        robbery_visual::fit(icon, 98, 98, true);
        icon->setPosition(-153, 23);
        panel->addChild(icon, 2);
    }
    if (cocos2d::Label* name = panelLabel(info.name, 22, "fragment-info-name", Vec2(0, 0.5f), Vec2(-91, 48),
                                          cocos2d::Size(328, 34), cocos2d::TextVAlignment::CENTER,
                                          cocos2d::Label::Overflow::SHRINK, cocos2d::Color4B(33, 153, 199, 255)))
        panel->addChild(name, 3);
    // Anchored at its top left, the text runs down from y 30 to -66 and is cut off there. The name
    // above shrinks instead, so that it can be read whole.
    if (cocos2d::Label* description =
            panelLabel(info.description, 20, "fragment-info-description", Vec2(0, 1), Vec2(-91, 30),
                       cocos2d::Size(328, 96), cocos2d::TextVAlignment::TOP, cocos2d::Label::Overflow::CLAMP,
                       cocos2d::Color4B(50, 45, 36, 255)))
        panel->addChild(description, 3);
    if (cocos2d::MenuItemSprite* rob =
            createButton("/assets/imgs/img7328.bin", 137, Vec2(0, -110), [this] { handleRob(); })) {
        rob->setName("fragment-info-rob-button");
        if (cocos2d::Sprite* text = createSprite("/assets/imgs/img9908.bin")) {
            text->setName("fragment-info-rob-text");
            const cocos2d::Size size = rob->getContentSize();
            robbery_visual::fit(text, size.width * 0.6f, size.height * 0.45f, true);
            const float height = text->getContentSize().height;
            // The text should grow by two panel units, but the button's scale applies to it as
            // well, so that scale is divided out. With height 40 and button scale 0.5 the addition
            // is 2 / 20 = 0.1, which is 4 units inside the button and 2 on the panel.
            if (height > 0 && rob->getScale() > 0)
                text->setScale(text->getScale() + 2.f / (height * rob->getScale()));
            text->setPosition(size.width / 2, size.height / 2);
            rob->addChild(text, 2);
        }
    }
    if (cocos2d::MenuItemSprite* close =
            createButton("/assets/imgs/img1356.bin", 66, Vec2(256, 157), [this] { dismiss(); }))
        close->setName("fragment-info-close-button");
}

void TreasureFragmentInfoDialog::setRobberyContext(const TreasureRobberyData& data,
                                                   const TreasureRobberyDialog::Actions& hooks)
{
    if (!onGameThread("setRobberyContext") || closing)
        return;
    robberyData = data;
    // The ids come from this dialog's own fragment whatever the caller passed, so callers may
    // leave them unset.
    robberyData.fragmentId = info.fragmentId;
    robberyData.artifactId = info.artifactId;
    actions = hooks;
}

void TreasureFragmentInfoDialog::present()
{
    if (!onGameThread("present") || closing || robberyOpen || !panel)
        return;
    // An animation still running would fight the new one over scale and opacity.
    panel->stopAllActions();
    panel->setScale(panelScale * 0.94f);
    panel->setOpacity(0);
    panel->runAction(cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, panelScale)),
                                            cocos2d::FadeIn::create(0.12f), nullptr));
}

void TreasureFragmentInfoDialog::dismiss()
{
    if (!onGameThread("dismiss") || closing || !panel)
        return;
    // The panel is already hidden under the robbery, so there is nothing to animate and the dialog
    // closes at once.
    if (robberyOpen) {
        finishRobberyFlow();
        return;
    }
    // Set before the animation starts, so that a second dismiss or a button press during it has no
    // effect.
    closing = true;
    aliveToken.reset();
    panel->stopAllActions();
    memory::SafeRef<TreasureFragmentInfoDialog> self(this);
    panel->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.12f, panelScale * 0.94f)),
                               cocos2d::FadeOut::create(0.12f), nullptr),
        cocos2d::CallFunc::create([self] { self.get()->closeNow(); }), nullptr));
}

void TreasureFragmentInfoDialog::closeNow()
{
    memory::SafeRef<TreasureFragmentInfoDialog> self(this);
    // Taken out of the member before the removal, because removeFromParent leads to onExit, which
    // clears onClosed and would lose the callback. It also means that a second call finds nothing
    // left to report. The caller hears of the closing after the dialog has left its parent.
    std::function<void()> closed = std::move(onClosed);
    onClosed = nullptr;
    removeFromParent();
    if (closed)
        closed();
}

void TreasureFragmentInfoDialog::finishRobberyFlow()
{
    if (!onGameThread("finishRobberyFlow") || closing)
        return;
    memory::SafeRef<TreasureFragmentInfoDialog> self(this);
    // Must be set before closeNow, since onExit shows the panel again when neither closing nor
    // robberyOpen is set.
    closing = true;
    aliveToken.reset();
    if (panel) {
        panel->stopAllActions();
        panel->setVisible(false);
    }
    if (inputBlocker)
        inputBlocker->setTouchEnabled(false);
    closeNow();
}

void TreasureFragmentInfoDialog::handleRob()
{
    if (!onGameThread("handleRob"))
        return;
    // The dialog must be on stage, because the token that guards the robbery's callback exists
    // only between onEnter and onExit. robberyOpen is not set back after a successful opening, so
    // one dialog opens one robbery.
    if (closing || robberyOpen || !isRunning() || robbing || getChildByName(TreasureRobberyDialog::kName))
        return;
    memory::SafeRef<TreasureFragmentInfoDialog> self(this);
    robbing = true;
    TreasureRobberyData data = robberyData;
    TreasureRobberyDialog::Actions hooks = actions;
    // The live hooks step in only when the caller gave neither a sprite loader nor a way to load
    // opponents. They are tied to the account signed in at the time of the press.
    if (!spriteLoader && !hooks.loadOpponents) {
        data.preview = false;
        hooks = liveRobberyActions(network::GameApiClient::instance().session().accountId);
    }
    // A preview without opponents is filled with sample data, but keeps the caller's will values
    // so that those still show.
    if (data.preview && data.opponents.empty()) {
        TreasureRobberyData sample = TreasureRobberyDialog::previewData(info.fragmentId, info.artifactId);
        sample.willCurrent = data.willCurrent;
        sample.willMax = data.willMax;
        sample.willCost = data.willCost;
        data = std::move(sample);
    }
    // setRobberyContext may not have been called, which leaves default ids in robberyData, and the
    // sample may have replaced data altogether.
    data.fragmentId = info.fragmentId;
    data.artifactId = info.artifactId;
    std::weak_ptr<int> token = aliveToken;
    TreasureRobberyDialog* robbery = nullptr;
    robbery = TreasureRobberyDialog::create(
        data, hooks,
        [this, token] {
            // The token is tested before any member is touched, as this dialog may be gone by the
            // time the robbery reports back.
            if (!onGameThread("robberyClosed") || token.expired())
                return;
            finishRobberyFlow();
        },
        spriteLoader);
    // The panel has not been hidden yet, so clearing robbing is enough to let the player press
    // again.
    if (!robbery) {
        robbing = false;
        GameNotification::show(this, localVi[vi::kRobberyImagesMissing], GameNotification::Options(0, 2.6f, 0.f));
        return;
    }
    addChild(robbery, 100);
    robberyOpen = true;
    // The dialog has to stay in the tree as the robbery's parent, so only its panel and its touch
    // blocking are switched off.
    if (panel)
        panel->setVisible(false);
    if (inputBlocker)
        inputBlocker->setTouchEnabled(false);
    robbery->present();
    // Opponents are requested only when the list is empty and this is no preview; an empty reply
    // handle means that nothing is sent.
    if (!data.preview && data.opponents.empty() && hooks.loadOpponents) {
        if (TreasureRobberyDialog::Reply reply = robbery->beginDataRequest())
            hooks.loadOpponents(info.fragmentId, std::move(reply));
    }
    // The handler gets a copy, so its argument stays valid even if it brings this dialog down.
    if (onRob)
        onRob(TreasureFragmentInfoData(info));
    robbing = false;
}

void TreasureFragmentInfoDialog::onEnter()
{
    if (!onGameThread("onEnter"))
        return;
    // Each entry makes a new token, so a callback left from an earlier stay finds its own expired.
    aliveToken = std::make_shared<int>(0);
    Node::onEnter();
}

void TreasureFragmentInfoDialog::onExit()
{
    if (!onGameThread("onExit"))
        return;
    aliveToken.reset();
    // Leaving the tree by a way other than closeNow ends without a report; closeNow has already
    // taken the callback out when it gets here.
    onClosed = nullptr;
    Node::onExit();
    // Removed after the token is dropped, so a close callback set off by this removal does
    // nothing.
    if (cocos2d::Node* robbery = getChildByName(TreasureRobberyDialog::kName))
        robbery->removeFromParentAndCleanup(true);
    if (panel && !robberyOpen && !closing)
        panel->setVisible(true);
}

} // namespace qarn::ui
