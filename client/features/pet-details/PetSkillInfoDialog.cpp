/*
 * Builds a skill popup in one pass from a skill record, then runs it through an opening and a
 * closing animation. The static calls find a scene from any node and recognise the shared popup
 * there by its node name alone, so no pointer to it is stored. create gives an unattached popup
 * for a caller that wants to name and place it itself. The tap outside, the close button and the
 * escape handler all end in dismiss, whose _closing flag lets the closing run once.
 */
#include "features/pet-details/PetSkillInfoDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "core/audio/AudioService.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "localization/LocalizedText.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

// Sizes in the panel's own units, before _panelScale. The panel's origin is its centre, so it
// reaches 295 to each side and 180 up and down.
constexpr float kPanelWidth = 590.f;
constexpr float kPanelHeight = 360.f;
constexpr float kDescriptionWidth = 480.f;
constexpr float kDescriptionHeight = 108.f;

// Goes from the most specific scene to the most general: the one holding the node, the node itself
// if it is a scene, then the running scene. It accepts null, and returns null only when no scene
// is running either.
cocos2d::Scene* resolveScene(cocos2d::Node* node)
{
    if (node) {
        if (cocos2d::Scene* scene = node->getScene())
            return scene;
        if (auto* scene = dynamic_cast<cocos2d::Scene*>(node))
            return scene;
    }
    return cocos2d::Director::getInstance()->getRunningScene();
}

constexpr const char* kLogPrefix = "Pet skill dialog";

cocos2d::Sprite* createSprite(const std::string& path) { return ui::createDialogSprite(path, kLogPrefix); }

} // namespace

PetSkillInfoDialog::~PetSkillInfoDialog() = default;

PetSkillInfoDialog* PetSkillInfoDialog::create(const network::CharacterPetSkill& skill)
{
    auto* dialog = new (std::nothrow) PetSkillInfoDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initWithSkill(skill));
}

// The old popup is removed before the new one is created, so two never share the name; if creation
// then fails, the scene is left with none.
PetSkillInfoDialog* PetSkillInfoDialog::show(cocos2d::Node* node, const network::CharacterPetSkill& skill, int z)
{
    cocos2d::Scene* scene = resolveScene(node);
    if (!scene)
        return nullptr;
    if (cocos2d::Node* open = scene->getChildByName(kSceneName))
        open->removeFromParent();
    PetSkillInfoDialog* dialog = create(skill);
    if (!dialog)
        return nullptr;
    dialog->setName(kSceneName);
    scene->addChild(dialog, z);
    return dialog;
}

// Starts the closing animation rather than removing at once. Does nothing without a scene or an
// open popup.
void PetSkillInfoDialog::close(cocos2d::Node* node)
{
    cocos2d::Scene* scene = resolveScene(node);
    if (!scene)
        return;
    if (auto* dialog = dynamic_cast<PetSkillInfoDialog*>(scene->getChildByName(kSceneName)))
        dialog->dismiss();
}

// Stays true during the closing animation, because the popup keeps its name and parent until the
// animation ends.
bool PetSkillInfoDialog::isOpen(cocos2d::Node* node)
{
    cocos2d::Scene* scene = resolveScene(node);
    return scene && scene->getChildByName(kSceneName) != nullptr;
}

bool PetSkillInfoDialog::initWithSkill(const network::CharacterPetSkill& skill)
{
    if (!Node::init())
        return false;
    build(skill);
    return _panel != nullptr;
}

// Creates the whole tree and starts the opening animation. The layers depend on their z order: dim
// 0, closer 1, panel 2, so that the panel gets touches before the closer does.
void PetSkillInfoDialog::build(const network::CharacterPetSkill& skill)
{
    using cocos2d::Vec2;
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& visible = viewport.visible;
    const cocos2d::Rect& safe = viewport.safe;

    auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(5, 7, 15, 163), visible.size.width, visible.size.height);
    dim->setPosition(visible.origin);
    // Starts invisible; the fade at the end of build brings it to 163.
    dim->setOpacity(0);
    addChild(dim, 0);

    // Ends of touches outside the panel close the popup; the panel's own blocker keeps its taps.
    auto* closer = cocos2d::ui::Layout::create();
    closer->setContentSize(visible.size);
    closer->setPosition(visible.origin);
    closer->setTouchEnabled(true);
    closer->setSwallowTouches(true);
    closer->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
            dismiss();
    });
    addChild(closer, 1);

    // Fits the panel to the safe area less a margin of 36, without ever enlarging it. A safe area
    // of 1136 by 640 gives 1100 / 1425 = 0.77 and 604 / 789 = 0.766; the smaller times 1.1 is
    // about 0.84. The 0.1 floor keeps the scale positive on a tiny area.
    _panelScale = std::min(
        1.f,
        1.1f * std::min(std::max(0.1f, safe.size.width - 36) / 1425.f, std::max(0.1f, safe.size.height - 36) / 789.f));
    const Vec2 centre(safe.getMidX(), safe.getMidY());
    _panel = cocos2d::Node::create();
    // Start pose of the opening: slightly low and at 94 percent, from which the actions at the end
    // move it to the centre and full scale.
    _panel->setPosition(centre.x, centre.y - 12 * _panelScale);
    _panel->setScale(0.94f * _panelScale);
    addChild(_panel, 2);

    auto* blocker = cocos2d::ui::Layout::create();
    blocker->setContentSize(cocos2d::Size(kPanelWidth, kPanelHeight));
    blocker->setAnchorPoint(Vec2(0.5f, 0.5f));
    blocker->setPosition(Vec2::ZERO);
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    _panel->addChild(blocker, 0);

    // Without the background image a plain cream rectangle of the same size is drawn, so the text
    // stays readable.
    if (cocos2d::Sprite* background = createSprite(drawing::imagePath("img5723"))) {
        ui::stretch(background, kPanelWidth, kPanelHeight);
        _panel->addChild(background, 1);
    } else {
        auto* drawn = cocos2d::DrawNode::create();
        drawn->drawSolidRect(Vec2(-kPanelWidth / 2, -kPanelHeight / 2), Vec2(kPanelWidth / 2, kPanelHeight / 2),
                             cocos2d::Color4F(1.f, 0.96f, 0.82f, 1.f));
        _panel->addChild(drawn, 1);
    }

    const std::string name = skill.name.empty() ? localization::localVi[vi::kPetSkillInfoFallbackName] : skill.name;
    if (cocos2d::Label* title = ui::createGameLabel(name, 37)) {
        title->enableBold();
        title->setTextColor(cocos2d::Color4B(116, 53, 160, 255));
        title->enableOutline(cocos2d::Color4B(255, 248, 229, 255), 2);
        title->setDimensions(480, 52);
        title->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        title->setPosition(Vec2(0, 120));
        _panel->addChild(title, 3);
    }

    if (cocos2d::Sprite* icon = createSprite(drawing::iconPath(skill.skillId))) {
        ui::stretch(icon, 98, 98);
        icon->setPosition(Vec2(0, 35));
        _panel->addChild(icon, 2);
    }
    if (cocos2d::Sprite* frame = createSprite(drawing::imagePath(drawing::skillFrame(skill.rank)))) {
        ui::stretch(frame, 98, 98);
        frame->setPosition(Vec2(0, 35));
        _panel->addChild(frame, 3);
    }

    // The view covers y -145 to -37 of the panel, below the icon, whose lower edge is at -14.
    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    scroll->setBounceEnabled(true);
    scroll->setInertiaScrollEnabled(true);
    scroll->setScrollBarEnabled(false);
    scroll->setClippingEnabled(true);
    scroll->setContentSize(cocos2d::Size(kDescriptionWidth, kDescriptionHeight));
    scroll->setAnchorPoint(Vec2::ZERO);
    scroll->setPosition(Vec2(-240, -145));
    _panel->addChild(scroll, 3);
    const std::string detail = skill.detail.empty() ? localization::localVi[vi::kPetSkillNoDescription] : skill.detail;
    if (cocos2d::Label* description = ui::createGameLabel(detail, 27)) {
        description->enableBold();
        description->setTextColor(cocos2d::Color4B(129, 67, 164, 255));
        description->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::TOP);
        description->setLineSpacing(3);
        // Height 0 lets the label grow with its wrapped lines. This must be set before the height
        // is read below.
        description->setDimensions(464, 0);
        // The content is at least as tall as the view, so short text starts at the top instead of
        // the bottom. A text 150 high gives 158, with its top at 154 and 4 units free at both
        // ends; one 60 high gives 108.
        const float inner = std::max(kDescriptionHeight, description->getContentSize().height + 8);
        scroll->setInnerContainerSize(cocos2d::Size(kDescriptionWidth, inner));
        description->setAnchorPoint(Vec2(0.5f, 1.f));
        description->setPosition(Vec2(240, inner - 4));
        scroll->getInnerContainer()->addChild(description, 1);
    }
    // Must follow the sizing above, so that the first line is the one in view.
    scroll->jumpToTop();

    if (cocos2d::Texture2D* texture = ui::loadDialogTexture(drawing::imagePath("img1356"), kLogPrefix)) {
        auto* normal = cocos2d::Sprite::createWithTexture(texture);
        auto* selected = cocos2d::Sprite::createWithTexture(texture);
        selected->setColor(cocos2d::Color3B(220, 240, 255));
        auto* item = cocos2d::MenuItemSprite::create(normal, selected, [this](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            dismiss();
        });
        // Brings the button to 76 units wide whatever the image size: a 152-wide image gets 0.5.
        // The check avoids dividing by zero.
        if (item->getContentSize().width > 0)
            item->setScale(76.f / item->getContentSize().width);
        item->setPosition(Vec2(279, 164));
        ui::attachActionButtonHover(item, normal);
        auto* menu = cocos2d::Menu::createWithItem(item);
        // A new menu is placed at the middle of the window by default; zero makes the item's
        // position count from the panel's centre.
        menu->setPosition(Vec2::ZERO);
        _panel->addChild(menu, 5);
    }

    drawing::closeOnEscape(this, [this] {
        dismiss();
        return true;
    });

    dim->runAction(cocos2d::FadeTo::create(0.16f, 163));
    _panel->runAction(cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, _panelScale)),
                                             cocos2d::MoveTo::create(0.18f, centre), nullptr));
}

void PetSkillInfoDialog::dismiss()
{
    if (_closing)
        return;
    // Set before anything else, so that further taps during the animation return early.
    _closing = true;
    if (!_panel) {
        removeFromParent();
        return;
    }
    // Stops an opening still in progress, which would otherwise pull scale and position against
    // the closing actions.
    _panel->stopAllActions();
    auto* shrink =
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.14f, 0.92f * _panelScale)),
                               cocos2d::MoveBy::create(0.14f, cocos2d::Vec2(0, -10 * _panelScale)), nullptr);
    // Removal comes last in the sequence, since it can destroy this popup along with the panel
    // running the action.
    _panel->runAction(
        cocos2d::Sequence::create(shrink, cocos2d::CallFunc::create([this] { removeFromParent(); }), nullptr));
}

} // namespace qarn::pet
