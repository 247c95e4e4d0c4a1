/*
 * Builds a dialog with one pet on the left and two tabs on the right, attributes and bloodline,
 * first from a local handbook entry and then from a template fetched for that pet. Entering the
 * scene starts the fetch; until a reply is accepted, both tabs show a loading or error text
 * instead of data. An accepted reply replaces the left side and redraws the current tab, and a
 * failed one leaves a retry button. The load flags, the closing flag and the stored template
 * decide what is drawn, so changes to them are followed by a redraw through selectTab. Skill and
 * fate popups are direct children of the dialog, found again by name.
 */
#include "features/pet-details/PetHandbookPreviewDialog.h"

#include <algorithm>
#include <new>
#include <utility>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetRigName.h"
#include "assets/AssetPaths.h"
#include "battle/replay/BattleSceneData.h"
#include "cocostudio/CCArmature.h"
#include "core/WeakCallback.h"
#include "core/audio/AudioService.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

// The order must match the values array in buildAttributes, because caption i is printed beside
// value i.
constexpr std::size_t kTextStats[5] = {vi::kStatHp, vi::kStatAttack, vi::kStatPhysicalDefense, vi::kStatMagicDefense,
                                      vi::kStatSpeed};
constexpr float kPetHandbookPreviewTapSlop = 8;
const cocos2d::Color4B kLabelColour(111, 74, 64, 255);

// One factory is shared by all previews. It is a function-local static, so it is constructed on
// first use and can be set from another static initialiser. It starts empty, and showFatePreview
// then opens nothing.
PetHandbookPreviewDialog::FatePreviewFactory& fatePreviewFactory()
{
    static PetHandbookPreviewDialog::FatePreviewFactory factory;
    return factory;
}

std::string img(const std::string& name) { return drawing::imagePath(name); }

// A text shorter than the prefix is simply unequal: compare shortens the range to what is there,
// and position 0 is valid even for an empty string.
bool startsWith(const std::string& text, const char* prefix)
{
    const std::string p(prefix);
    return text.compare(0, p.size(), p) == 0;
}

// A transparent tap area that counts a touch as a tap only when it never moved more than 8 points.
cocos2d::ui::Layout* slopTapArea(const cocos2d::Size& size, const cocos2d::Vec2& position, const std::string& name,
                                 std::function<void()> onTap)
{
    cocos2d::ui::Layout* area = drawing::tapArea(size, position, name);
    // The flag is shared because the listener outlives this function and std::function may copy
    // it; all copies must see the same touch state.
    auto moved = std::make_shared<bool>(false);
    area->addTouchEventListener([area, moved, onTap](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        using Type = cocos2d::ui::Widget::TouchEventType;
        if (type == Type::BEGAN) {
            *moved = false;
        } else if (type == Type::MOVED) {
            // The flag stays set once the slop is exceeded. A finger that travels 12 points and
            // comes back to 2 points from its start is still a drag, although the distance at the
            // end alone would pass.
            if (area->getTouchMovePosition().distance(area->getTouchBeganPosition()) > kPetHandbookPreviewTapSlop)
                *moved = true;
        } else if (type == Type::ENDED) {
            // The end point is measured too, for a touch that ends far away without a move event
            // having reported it.
            const bool tap = !*moved && area->getTouchEndPosition().distance(area->getTouchBeganPosition()) <= kPetHandbookPreviewTapSlop;
            *moved = false;
            // Runs last, after the flag is reset, so nothing here is touched once the callback has
            // acted.
            if (tap && onTap)
                onTap();
        } else {
            *moved = false;
        }
    });
    return area;
}

// Returns a pointer into pet.skillDetails, or null when the id is absent; the first match wins on
// duplicates. Don't keep it across a new template reply, which overwrites the vector it points
// into.
const network::CharacterPetSkill* skillDetail(const network::CharacterPet& pet, int32_t id)
{
    for (const network::CharacterPetSkill& skill : pet.skillDetails) {
        if (skill.skillId == id)
            return &skill;
    }
    return nullptr;
}

} // namespace

// Takes effect for dialogs that are already open as well, since the factory is read at the moment
// of the tap.
void PetHandbookPreviewDialog::setFatePreviewFactory(FatePreviewFactory factory)
{
    fatePreviewFactory() = std::move(factory);
}

// Ranks outside 1 to 7 take the nearest end: 0 gives img2075, 3 gives img2077 and 9 gives img2081.
std::string PetHandbookPreviewDialog::rankBadge(int32_t rankId)
{
    return "img" + std::to_string(2074 + std::clamp(rankId, 1, 7));
}

std::string PetHandbookPreviewDialog::element(int32_t element)
{
    switch (element) {
    case 1: return "img7347";
    case 2: return "img7348";
    case 3: return "img7349";
    default: return "img7350";
    }
}

// Clamped like rankBadge, so the result stays between img90021 and img90027.
std::string PetHandbookPreviewDialog::skillFrame(int32_t rankId)
{
    return "img" + std::to_string(90020 + std::clamp(rankId, 1, 7));
}

// The charm and wing test comes first because it overrides the stat: such a fate gets img7343 even
// if its stat is "HP". It needs both a requirement of type 4 and a matching name prefix; otherwise
// the stat decides, and an unknown stat ends at img7345.
std::string PetHandbookPreviewDialog::fateIcon(const network::CharacterPetFate& fate)
{
    const bool charmOrWing = std::any_of(fate.requirements.begin(), fate.requirements.end(),
                                         [](const network::CharacterPetFateRequirement& r) { return r.type == 4; });
    if (charmOrWing &&
        (startsWith(fate.name, localization::localVi[vi::kPetFateCharm]) ||
         startsWith(fate.name, localization::localVi[vi::kPetFateWing])))
        return "img7343";
    if (fate.stat == "HP")
        return "img7341";
    if (fate.stat == "Cong")
        return "img7342";
    if (fate.stat == "VatThu")
        return "img7344";
    if (fate.stat == "TocDo")
        return "img7346";
    return "img7345";
}

// Takes the part after the last slash and cuts its final 8 characters, so "pets/wolf12345678"
// gives "wolf". A file name of 8 characters or fewer would leave nothing, so it goes through
// petRigName instead.
std::string PetHandbookPreviewDialog::armatureName(const std::string& rigPath)
{
    const size_t slash = rigPath.find_last_of('/');
    const std::string file = slash == std::string::npos ? rigPath : rigPath.substr(slash + 1);
    if (file.size() > 8)
        return file.substr(0, file.size() - 8);
    return animation::petRigName(file);
}

PetHandbookPreviewDialog* PetHandbookPreviewDialog::create(const PetHandbookEntry& entry,
                                                           const network::CharacterProfile& profile)
{
    auto* dialog = new (std::nothrow) PetHandbookPreviewDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(entry, profile));
}

// The entry and profile are stored before setupUi, which already draws the pet from them. The
// request itself waits for onEnter, which leaves the host time to replace the loader or set the
// collect callback after create.
bool PetHandbookPreviewDialog::initialize(const PetHandbookEntry& entry, const network::CharacterProfile& profile)
{
    if (!BaseDialog::init())
        return false;
    _entry = OwnedHandbookEntry(entry);
    _profile = profile;
    setName(kNodeName);
    const int64_t accountId = profile.accountId;
    const int32_t templateId = entry.templateId;
    // Captures the two ids by value, so a later retry does not depend on the caller's entry or
    // profile still existing.
    _templateLoader = [accountId, templateId](const TemplateReply& reply) {
        network::GameApiClient::instance().getPetTemplateInfo(accountId, templateId, reply);
    };
    setupUi();
    return true;
}

// While no callback is set, the collect button does nothing and the dialog stays open.
void PetHandbookPreviewDialog::setCollectCallback(const std::function<void()>& onCollect) { _onCollect = onCollect; }

// Call it before the dialog enters the scene if the first request is to use the new loader. With
// an empty loader, loadTemplate returns early and the loading text stays.
void PetHandbookPreviewDialog::setTemplateLoader(TemplateLoader loader) { _templateLoader = std::move(loader); }

// The base call comes first because loadTemplate refuses to run until isRunning() is true.
// Entering again after a failed load requests again, while a finished or pending load is left
// alone.
void PetHandbookPreviewDialog::onEnter()
{
    BaseDialog::onEnter();
    if (!_loaded && !_loading)
        loadTemplate();
}

// Returns null when the texture is missing or has no area, so callers check before naming or
// moving the sprite. A name starting with "/" goes to the loader unchanged; others pass through
// img. Without a parent the sprite is returned unattached.
cocos2d::Sprite* PetHandbookPreviewDialog::image(cocos2d::Node* parent, const std::string& name,
                                                 const cocos2d::Size& size, const cocos2d::Vec2& position, int z)
{
    cocos2d::Texture2D* texture = loadTextureSafe(startsWith(name, "/") ? name : img(name), "main", nullptr);
    if (!texture || texture->getContentSize().width <= 0 || texture->getContentSize().height <= 0)
        return nullptr;
    auto* sprite = cocos2d::Sprite::createWithTexture(texture);
    ui::stretch(sprite, size.width, size.height);
    sprite->setPosition(position);
    if (parent)
        parent->addChild(sprite, z);
    return sprite;
}

cocos2d::Label* PetHandbookPreviewDialog::label(cocos2d::Node* parent, const std::string& text, float fontSize,
                                                const cocos2d::Vec2& position, int z)
{
    cocos2d::Label* label = ui::createGameLabel(text, fontSize);
    if (!label)
        return nullptr;
    label->setTextColor(kLabelColour);
    label->setPosition(position);
    if (parent)
        parent->addChild(label, z);
    return label;
}

// Both states use one texture, with the pressed one tinted. The parent must not be null, unlike in
// image and label. The result is stretched to the given size, perhaps unevenly, so a child added
// to it has to divide its own scale by the item's scale.
cocos2d::MenuItemSprite* PetHandbookPreviewDialog::button(cocos2d::Node* parent, const std::string& name,
                                                          const cocos2d::Size& size, const cocos2d::Vec2& position,
                                                          const std::function<void()>& callback)
{
    cocos2d::Texture2D* texture = loadTextureSafe(img(name), "main", nullptr);
    if (!texture || texture->getContentSize().width <= 0 || texture->getContentSize().height <= 0)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    selected->setColor(cocos2d::Color3B(225, 235, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, selected, [callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    ui::stretch(item, size.width, size.height);
    item->setPosition(position);
    auto* menu = cocos2d::Menu::createWithItem(item);
    // Puts the menu's origin on the parent's origin, so that the item's position reads as a
    // position in the parent.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, 8);
    return item;
}

void PetHandbookPreviewDialog::setupUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Size safe = viewport.safe.size;
    _panel = cocos2d::Node::create();
    _panel->setName("handbook-preview-panel");
    _panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    // Fits a 1020 x 640 layout into the safe area less its margins, never enlarging it. A safe
    // area of 800 x 480 gives min(1, 770/1020, 454/640), about 0.71; one of 1280 x 720 gives 1.
    // The floor of 0.1 keeps the scale positive on a tiny viewport.
    _panel->setScale(std::max(0.1f, std::min({1.f, (safe.width - 30) / 1020.f, (safe.height - 26) / 640.f})));
    _content->addChild(_panel, 1);

    if (cocos2d::Sprite* background = image(_panel, "img005", cocos2d::Size(478, 510), cocos2d::Vec2(247, -40), 1))
        background->setName("handbook-preview-background");
    _tabContent = cocos2d::Node::create();
    // Tab content is laid out from this corner: x 230 inside a tab lands on panel x 247, the
    // centre of the background.
    _tabContent->setPosition(17, -277);
    _panel->addChild(_tabContent, 3);

    for (int i = 0; i < 2; ++i) {
        _tabButtons[i] = button(_panel, i == 0 ? "img6634" : "img6635", cocos2d::Size(164, 67.6f),
                                cocos2d::Vec2(112 + 172.f * i, 244), [this, i] { selectTab(i); });
        if (_tabButtons[i])
            _tabButtons[i]->setName("handbook-preview-tab-" + std::to_string(i));
    }
    if (auto* close =
            button(_panel, "img1356", cocos2d::Size(68, 68), cocos2d::Vec2(478, 296), [this] { dismiss(nullptr); }))
        close->setName("handbook-preview-close");

    buildPet();
    selectTab(0);

    // One press closes one layer: an open skill popup first, then a fate preview, then the dialog
    // itself.
    drawing::closeOnEscape(this, [this] {
        if (_closing)
            return false;
        if (cocos2d::Node* popup = getChildByName(kSkillPopupName))
            popup->removeFromParent();
        else if (cocos2d::Node* fate = getChildByName(kFatePreviewName))
            fate->removeFromParent();
        else
            dismiss(nullptr);
        return true;
    });
}

void PetHandbookPreviewDialog::loadTemplate()
{
    if (_closing || _loading || !isRunning() || !_templateLoader)
        return;
    // The flag is set and the error cleared before the redraw, so the tab shows the loading text
    // without a retry button. Both also precede the loader call, because a loader may answer at
    // once and onTemplate must be the last to write them.
    _loading = true;
    _errorText.clear();
    selectTab(_currentTab);
    _templateLoader(memory::makeWeakCallback(this,
                                             [this](bool ok, const network::CharacterPet& pet,
                                                    const network::ApiError& error) { onTemplate(ok, pet, error); }));
}

// A successful reply for a different template id counts as a failure, with the general message if
// the error has none. After a failure the left side keeps what it shows, and only the tab is
// redrawn.
void PetHandbookPreviewDialog::onTemplate(bool ok, const network::CharacterPet& pet, const network::ApiError& error)
{
    if (_closing)
        return;
    _loading = false;
    if (ok && pet.petTemplateId == _entry.entry().templateId) {
        _templatePet = pet;
        _loaded = true;
        // buildPet adds a new side node under the same name, so the old one has to go first or two
        // pets would overlap.
        if (cocos2d::Node* side = _panel->getChildByName("handbook-preview-pet"))
            side->removeFromParent();
        buildPet();
    } else {
        _errorText = error.message.empty() ? localization::localVi[vi::kPetUpdateFailed] : error.message;
    }
    selectTab(_currentTab);
}

// Also serves as the redraw for the current tab, called after the load state changes, so it must
// not return early when the tab is already selected. Indexes other than 0 and 1 are ignored.
void PetHandbookPreviewDialog::selectTab(int tab)
{
    if (_closing || tab < 0 || tab > 1)
        return;
    _currentTab = tab;
    // The row is the tab; the first column is its caption when selected, the second when not.
    static const char* const kCaptions[2][2] = {{"img9950", "img9951"}, {"img9947", "img9954"}};
    for (int i = 0; i < 2; ++i) {
        cocos2d::MenuItemSprite* item = _tabButtons[i];
        if (!item)
            continue;
        const bool selected = i == tab;
        if (cocos2d::Texture2D* texture = loadTextureSafe(img(selected ? "img6634" : "img6635"), "main", nullptr)) {
            const cocos2d::Rect rect(cocos2d::Vec2::ZERO, texture->getContentSize());
            for (cocos2d::Node* node : {item->getNormalImage(), item->getSelectedImage()}) {
                if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(node)) {
                    sprite->setTexture(texture);
                    // setTexture keeps the sprite's old rectangle, so it is set again to cover the
                    // whole new texture.
                    sprite->setTextureRect(rect);
                }
            }
        }
        if (cocos2d::Node* old = item->getChildByName("caption"))
            old->removeFromParent();
        cocos2d::Texture2D* captionTexture = loadTextureSafe(img(kCaptions[i][selected ? 0 : 1]), "main", nullptr);
        if (!captionTexture)
            continue;
        auto* caption = cocos2d::Sprite::createWithTexture(captionTexture);
        const cocos2d::Size c = caption->getContentSize();
        if (c.width > 0 && c.height > 0 && item->getScaleX() != 0 && item->getScaleY() != 0) {
            // Uniform on screen although the button itself is stretched.
            const float s = std::min(115 / c.width, 44 / c.height);
            // Dividing cancels the button's own scale. A 230 x 44 caption gets s = min(0.5, 1) =
            // 0.5; on a button scaled by 0.8 in x it is set to 0.625, and 0.625 x 0.8 is 0.5
            // again.
            caption->setScaleX(s / item->getScaleX());
            caption->setScaleY(s / item->getScaleY());
        }
        caption->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        caption->setName("caption");
        item->addChild(caption, 3);
    }
    // The content is rebuilt from nothing each time, so anything kept in it, such as the bloodline
    // scroll position, is lost on a redraw.
    _tabContent->removeAllChildren();
    if (tab == 1)
        buildBloodline();
    else
        buildAttributes();
}

// Runs once with the handbook entry and again after a successful load with the template's rank,
// element, name and rig. The template id is taken from the entry both times, as onTemplate has
// checked that the two agree. The collect button belongs to the side node and is rebuilt with it.
void PetHandbookPreviewDialog::buildPet()
{
    const PetHandbookEntry& entry = _entry.entry();
    const int32_t rankId = _loaded ? _templatePet.rankId : entry.rankId;
    const int32_t elementId = _loaded ? _templatePet.classId : entry.element;
    const std::string name = _loaded ? _templatePet.nameEnglish : std::string(entry.name);
    const std::string rigPath = _loaded ? _templatePet.assetUrl : std::string(entry.rigPath);

    auto* side = cocos2d::Node::create();
    side->setName("handbook-preview-pet");
    side->setPosition(-248, 0);
    _panel->addChild(side, 2);

    auto* heading = cocos2d::Node::create();
    heading->setName("handbook-preview-pet-heading");
    side->addChild(heading, 6);
    image(heading, "img8227", cocos2d::Size(440, 58), cocos2d::Vec2(0, 260), 1);
    if (cocos2d::Sprite* rank = image(heading, rankBadge(rankId), cocos2d::Size(54, 37), cocos2d::Vec2(-172, 260), 3))
        rank->setName("handbook-preview-rank");
    if (cocos2d::Sprite* icon = image(heading, element(elementId), cocos2d::Size(36, 36), cocos2d::Vec2(-112, 260), 3))
        icon->setName("handbook-preview-element");
    if (cocos2d::Label* title = label(heading, name, 30, cocos2d::Vec2(-80, 260), 4)) {
        title->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        title->setName("handbook-preview-heading-name");
        ui::applyRankNameStyle(title, rankId);
        ui::fitWidthAtMost(title, 263);
    }

    float ground = -120;
    if (cocos2d::Texture2D* texture = loadTextureSafe(img("img1116"), "main", nullptr)) {
        auto* pedestal = cocos2d::Sprite::createWithTexture(texture);
        ui::fitWidth(pedestal, 350);
        pedestal->setPosition(0, -120);
        pedestal->setName("handbook-preview-pedestal");
        side->addChild(pedestal, 1);
        // The standing point lies 48 texture units below the pedestal's centre and so follows its
        // scale: at 0.5 it is -120 - 24 = -144. Without the pedestal texture it stays at -120.
        ground = -120 - 48 * pedestal->getScaleY();
    }

    // Stays false when the rig path is empty, the rig fails to load or it cannot be presented; the
    // icon is then drawn in its place.
    bool presented = false;
    if (!rigPath.empty()) {
        std::string error;
        cocostudio::Armature* rig =
            animation::LegacyRigLoader::loadAsset(rigPath, armatureName(rigPath), &error, false);
        if (rig && rig->getAnimation()) {
            rig->setName("handbook-preview-rig");
            side->addChild(rig, 2);
            animation::CharacterRigPresentationOptions options;
            options.rigScreen = PetRigScreen::HandbookPreview;
            options.petTemplateId = entry.templateId;
            // The floor keeps the playback speed above zero, whatever the table returns for this
            // pet.
            options.playbackSpeed = std::max(0.01f, battle::BattleSceneData::animationSpeedFor(entry.templateId));
            options.groundPoint = cocos2d::Vec2(0, ground);
            options.mirror = true;
            presented = animation::CharacterRigPresentation::presentStanding(rig, options);
            // The rig is already attached by now, so it is taken out again to avoid showing behind
            // the fallback icon.
            if (!presented)
                rig->removeFromParent();
        }
    }
    if (!presented) {
        if (cocos2d::Sprite* icon = image(side, assets::iconAssetPath(entry.templateId),
                                          cocos2d::Size(235, 235), cocos2d::Vec2(0, ground + 165), 2))
            icon->setName("handbook-preview-icon");
    }

    if (cocos2d::MenuItemSprite* collectButton =
            button(side, "img7328", cocos2d::Size(148, 69.7f), cocos2d::Vec2(0, -276), [this] { collect(); })) {
        collectButton->setName("handbook-preview-collect");
        if (cocos2d::Texture2D* texture = loadTextureSafe(img("img9980"), "main", nullptr)) {
            auto* caption = cocos2d::Sprite::createWithTexture(texture);
            const cocos2d::Size c = caption->getContentSize();
            if (c.width > 0 && c.height > 0) {
                const float s = std::min(99 / c.width, 27 / c.height);
                caption->setScaleX(s / collectButton->getScaleX());
                caption->setScaleY(s / collectButton->getScaleY());
            }
            caption->setPosition(collectButton->getContentSize().width / 2, collectButton->getContentSize().height / 2);
            collectButton->addChild(caption, 3);
        }
    }
}

// Draws three states: loading, failed with a retry button, and loaded with stats and skills.
// buildBloodline relies on it for the first two. The title here is the template's name, while the
// heading in buildPet uses nameEnglish.
void PetHandbookPreviewDialog::buildAttributes()
{
    cocos2d::Node* content = _tabContent;
    const std::string title = _loaded ? _templatePet.name : std::string(_entry.entry().title);
    if (cocos2d::Label* name = label(content, title, 23, cocos2d::Vec2(230, 458), 4)) {
        name->setName("handbook-preview-pet-name");
        ui::fitWidthAtMost(name, 414);
    }
    if (cocos2d::Sprite* divider = image(content, "img7313", cocos2d::Size(424, 2), cocos2d::Vec2(230, 435), 1))
        divider->setName("handbook-preview-name-divider");

    if (!_loaded) {
        const std::string status = _errorText.empty() ? localization::localVi[vi::kActivityLoading] : _errorText;
        if (cocos2d::Label* text = label(content, status, 22, cocos2d::Vec2(230, 330), 4)) {
            text->setDimensions(400, 140);
            text->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
            text->setName("handbook-preview-status");
        }
        // Retry appears only once a request has ended with an error text; before the first request
        // and during one, the status text stands alone.
        if (_loading || _errorText.empty())
            return;
        if (cocos2d::MenuItemSprite* retry = button(content, "img7328", cocos2d::Size(148, 69.7f),
                                                    cocos2d::Vec2(230, 205), [this] { loadTemplate(); })) {
            retry->setName("handbook-preview-retry");
            // On the button, so its menu does not cover it; drawn at its own size on the stretched button.
            const cocos2d::Size size = retry->getContentSize();
            if (cocos2d::Label* caption = label(retry, localization::localVi[vi::kRetryCaps], 22,
                                                cocos2d::Vec2(size.width / 2, size.height / 2), 4)) {
                caption->setName("handbook-preview-retry-caption");
                if (retry->getScaleX() != 0 && retry->getScaleY() != 0) {
                    caption->setScaleX(1 / retry->getScaleX());
                    caption->setScaleY(1 / retry->getScaleY());
                }
            }
        }
        return;
    }

    const network::CharacterPetInfo& info = _templatePet.info;
    const int64_t values[5] = {info.hp, info.attack, info.physicalDefense, info.magicDefense, info.speed};
    for (int i = 0; i < 5; ++i) {
        const cocos2d::Vec2 at(29, 407 - 24.f * i);
        cocos2d::Label* caption = label(content, std::string(localization::localVi[kTextStats[i]]) + ":", 22, at, 4);
        float x = at.x;
        if (caption) {
            caption->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            // The value starts where its caption ends: a caption 60 wide puts it at x 89. Without
            // a caption it starts at 29.
            x += caption->getContentSize().width;
        }
        if (cocos2d::Label* value = label(content, std::to_string(values[i]), 22, cocos2d::Vec2(x, at.y), 4)) {
            value->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            value->setName("handbook-preview-stat-" + std::to_string(i));
        }
    }
    image(content, "img7313", cocos2d::Size(424, 2), cocos2d::Vec2(230, 235), 1);

    // Slots 0 to 2 hold active skills and 3 to 7 passive ones, with 0 meaning empty; further ids
    // are dropped. Active {501, 502} and passive {610} give 501, 502, 0, 610 and then zeros.
    // Clearing first removes ids from an earlier build.
    _skillSlotIds.fill(0);
    for (size_t i = 0; i < 3 && i < info.activeSkillIds.size(); ++i)
        _skillSlotIds[i] = info.activeSkillIds[i];
    for (size_t i = 0; i < 5 && i < info.passiveSkillIds.size(); ++i)
        _skillSlotIds[3 + i] = info.passiveSkillIds[i];
    for (int n = 0; n < 8; ++n) {
        const int32_t id = _skillSlotIds[n];
        const network::CharacterPetSkill* skill = id > 0 ? skillDetail(_templatePet, id) : nullptr;
        // An id without details is skipped but keeps its place, so later skills do not move up.
        if (!skill)
            continue;
        const bool active = n < 3;
        // The column restarts at 0 for the passive row: slot 4 becomes column 1, at x 147 and y
        // 64.
        const int c = active ? n : n - 3;
        auto* slot = cocos2d::Node::create();
        slot->setName("handbook-preview-skill-" + std::to_string(n));
        slot->setPosition(64 + 83.f * c, active ? 162 : 64);
        content->addChild(slot, 3);
        const std::string icon = assets::iconAssetPath(id);
        if (active) {
            static const char* const kBackgrounds[3] = {"img2047", "img2048", "img2049"};
            image(slot, kBackgrounds[n], cocos2d::Size(79, 105.7f), cocos2d::Vec2::ZERO, 1);
            image(slot, icon, cocos2d::Size(74, 74), cocos2d::Vec2(0, 13), 2);
            image(slot, skillFrame(skill->rankId), cocos2d::Size(74, 74), cocos2d::Vec2(0, 13), 3);
        } else {
            image(slot, icon, cocos2d::Size(71, 71), cocos2d::Vec2::ZERO, 2);
            image(slot, skillFrame(skill->rankId), cocos2d::Size(71, 71), cocos2d::Vec2::ZERO, 3);
        }
        cocos2d::ui::Layout* area =
            drawing::tapArea(active ? cocos2d::Size(79, 106) : cocos2d::Size(76, 76), cocos2d::Vec2::ZERO,
                             "handbook-preview-skill-open-" + std::to_string(n));
        // Passes the slot index, not the skill pointer; showSkillPreview looks the skill up again
        // through _skillSlotIds.
        area->addClickEventListener([this, n](cocos2d::Ref*) { showSkillPreview(n); });
        slot->addChild(area, 8);
    }
}

// Without a template it shows the status view of buildAttributes, while the bloodline tab stays
// selected and is filled once the load succeeds.
void PetHandbookPreviewDialog::buildBloodline()
{
    if (!_loaded) {
        buildAttributes();
        return;
    }
    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setName("handbook-preview-bloodline");
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    scroll->setScrollBarEnabled(false);
    scroll->setBounceEnabled(true);
    scroll->setContentSize(cocos2d::Size(438, 457));
    scroll->setPosition(cocos2d::Vec2(12, 14));
    _tabContent->addChild(scroll, 2);
    const std::vector<network::CharacterPetFate>& fates = _templatePet.fates;
    // Rows are 140 high plus 30 of margin, and never less than the view: 3 fates need 450 and get
    // 457, 4 fates get 590.
    const float height = std::max(457.f, 140.f * fates.size() + 30);
    scroll->setInnerContainerSize(cocos2d::Size(438, height));
    cocos2d::Node* inner = scroll->getInnerContainer();
    const auto loader = [this](const std::string& path) -> cocos2d::Sprite* {
        cocos2d::Texture2D* texture = loadTextureSafe(path, "main", nullptr);
        return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    };

    for (size_t i = 0; i < fates.size(); ++i) {
        const network::CharacterPetFate& fate = fates[i];
        // y grows upwards, so rows are counted down from the top: with 4 fates and a height of 590
        // they sit at 515, 375, 235 and 95.
        const float y = height - 75 - 140.f * i;
        image(inner, fateIcon(fate), cocos2d::Size(83, 83), cocos2d::Vec2(49, y + 9), 2);
        image(inner, "img7329", cocos2d::Size(333, 33), cocos2d::Vec2(266, y + 49), 1);
        if (cocos2d::Label* name = ui::createGameLabel(fate.name, 22)) {
            name->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            name->setPosition(108, y + 49);
            name->setTextColor(cocos2d::Color4B(245, 239, 227, 255));
            name->enableOutline(cocos2d::Color4B(122, 87, 76, 255), 1);
            ui::fitWidthAtMost(name, 318);
            inner->addChild(name, 4);
        }
        if (cocos2d::Label* bonus = label(inner, fate.bonus, 21, cocos2d::Vec2(108, y + 13), 4)) {
            bonus->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            ui::fitWidthAtMost(bonus, 318);
        }
        int k = 0;
        for (const network::CharacterPetFateRequirement& requirement : fate.requirements) {
            for (const network::CharacterPetFateTarget& target : requirement.targets) {
                // The limit of 4 icons covers all requirements of a fate together. The break
                // leaves just the inner loop, but k stays at 4, so later requirements stop at
                // their first target.
                if (k == 4)
                    break;
                ui::CollectionSlotData data;
                data.templateId = target.id;
                data.rankId = target.rankId;
                data.iconPath =
                    assets::iconAssetPath(target.icon.empty() ? std::to_string(target.id) : target.icon);
                data.isPet = requirement.type == 2;
                ui::CollectionSlotVisual* slot =
                    ui::addCollectionSlotVisual(inner, data, 51, cocos2d::Vec2(127 + 56.f * k, y - 36), loader, 2);
                if (slot) {
                    slot->setName("handbook-preview-fate-target-" + std::to_string(fate.id) + "-" + std::to_string(k));
                    // Ownership is looked up for type 2 alone, so targets of other types are
                    // always greyed.
                    const bool collected = requirement.type == 2 && _profile.hasCollectedPet(target.id);
                    if (!collected && slot->icon())
                        slot->icon()->setColor(cocos2d::Color3B(145, 145, 145));
                }
                // Counted even when no slot was created, which leaves a gap instead of shifting
                // the next icon.
                ++k;
            }
        }
        label(inner, localization::localVi[vi::kPetDetails], 21, cocos2d::Vec2(393, y - 31), 4);
        const int32_t fateId = fate.id;
        // A tap area with slop is used because it lies inside the scroll view: a drag that starts
        // on it should scroll, not open the fate.
        inner->addChild(slopTapArea(cocos2d::Size(80, 46), cocos2d::Vec2(393, y - 31),
                                    "handbook-preview-fate-open-" + std::to_string(fateId),
                                    [this, fateId] { showFatePreview(fateId); }),
                        8);
        image(inner, "img7313", cocos2d::Size(417, 2), cocos2d::Vec2(219, y - 72), 1);
    }
    scroll->jumpToTop();
}

// Does nothing while a skill popup is open, so quick taps cannot stack two. The popup is added to
// the dialog, not the panel, where the Escape handler looks for it and the panel's scale does not
// apply.
void PetHandbookPreviewDialog::showSkillPreview(int slot)
{
    if (_closing || !_loaded || getChildByName(kSkillPopupName) || slot < 0 || slot > 7)
        return;
    const network::CharacterPetSkill* skill = skillDetail(_templatePet, _skillSlotIds[slot]);
    if (!skill)
        return;
    if (PetSkillInfoDialog* popup = PetSkillInfoDialog::create(*skill)) {
        popup->setName(kSkillPopupName);
        addChild(popup, 200);
    }
}

void PetHandbookPreviewDialog::showFatePreview(int32_t fateId)
{
    if (_closing || !_loaded || getChildByName(kFatePreviewName))
        return;
    const FatePreviewFactory& factory = fatePreviewFactory();
    if (!factory)
        return;
    if (cocos2d::Node* preview = factory(_templatePet, _profile, fateId)) {
        preview->setName(kFatePreviewName);
        addChild(preview, 200);
    }
}

void PetHandbookPreviewDialog::collect()
{
    if (_closing || !_onCollect)
        return;
    // Copied to a local because dismiss may release the last reference to the dialog, after which
    // its members must not be read. The callback runs once the preview has left the scene.
    const std::function<void()> onCollect = _onCollect;
    dismiss(nullptr);
    onCollect();
}

void PetHandbookPreviewDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_closing)
        return;
    // Set before anything else, so a second dismiss returns at once and late replies, taps and tab
    // changes are ignored.
    _closing = true;
    const std::function<void()> callback = onDismissed;
    // Removal from the parent may drop the last reference; this one keeps the dialog alive until
    // the callback has returned. Nothing may touch the dialog after the matching release.
    retain();
    setVisible(false);
    removeFromParent();
    if (callback)
        callback();
    release();
}

} // namespace qarn::pet
