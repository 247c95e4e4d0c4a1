/*
 * Lets the player choose a pet or bag item, shows the price and returned rewards a server sends
 * for it, and carries out the reset after a confirmation. The choice for the current tab sits in
 * _selections by id and template, and is looked up in _choices, whose entries point into _profile.
 * A changed selection redraws the panel and requests a preview, whose reply enables the action
 * button; confirming sends that preview's token, and the reply's profile replaces the local one.
 * _serial discards previews that arrive late, while _closing and _executing shut out input and
 * further requests.
 */
#include "features/upgrading/RefreshDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/SafeRef.h"
#include "core/WeakCallback.h"
#include "core/audio/AudioService.h"
#include "features/adventure/SweepRewardDialog.h"
#include "items/BagSortOrder.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/PowerChangeNotification.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::refresh {

namespace vi = localization::vi;
using localization::localVi;

namespace {

// The strip shows five cells without scrolling: cells are 100 apart, so the fifth spans 403 to 497
// and fits in 520.
constexpr float kStripWidth = 520.f;
constexpr float kStripHeight = 100.f;
constexpr int kStripVisibleRewards = 5;
const cocos2d::Color3B kDisabledTint(150, 150, 150);

std::string img(const std::string& name) { return assets::imageAssetPath(name); }

// May return null, so callers check before naming the label. With a null parent the label comes
// back unattached, with neither colour nor position applied.
cocos2d::Label* label(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& position,
                      const cocos2d::Color4B& colour)
{
    cocos2d::Label* out = ui::createGameLabel(text, size);
    if (out == nullptr || parent == nullptr)
        return out;
    out->setTextColor(colour);
    out->setPosition(position);
    parent->addChild(out, 10);
    return out;
}

bool isTreasureMaterial(int32_t templateId)
{
    return templateId == 3708 || templateId == 5708 || templateId == 3808 || templateId == 5808;
}

// The layout swallows touches so nothing beneath it reacts; the colour layer inside is just the
// tint. The caller has to add it to a parent.
cocos2d::ui::Layout* blockingLayer(const cocos2d::Size& size, const cocos2d::Color4B& colour, const std::string& name)
{
    auto* layer = cocos2d::ui::Layout::create();
    layer->setName(name);
    layer->setContentSize(size);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    layer->addChild(cocos2d::LayerColor::create(colour, size.width, size.height), 0);
    return layer;
}

} // namespace

// Lower keys come first. A priority other than 100 is used directly on the same scale as the
// derived keys, so a reward with priority 2 sorts among the type 6 items, whatever its own type.
// At the default 100, type 6 with template 3708 gives 3, type 6 with another template gives 2, and
// template 1803 of some other type gives 4.
int32_t rewardOrderKey(const network::RefreshReward& reward)
{
    if (reward.displayPriority != 100)
        return reward.displayPriority;
    if (reward.rewardType == "Pet")
        return 0;
    if (reward.itemType == 1)
        return 1;
    if (reward.itemType == 6)
        return isTreasureMaterial(reward.templateId) ? 3 : 2;
    if ((reward.templateId >= 1801 && reward.templateId <= 1806) || reward.templateId == 1022)
        return 4;
    return 5;
}

// Rewards that tie on both key and template id keep the order they arrived in, so repeated
// previews do not shuffle them.
void sortRefreshRewards(std::vector<network::RefreshReward>& rewards)
{
    std::stable_sort(rewards.begin(), rewards.end(), [](const network::RefreshReward& a, const network::RefreshReward& b) {
        const int32_t ka = rewardOrderKey(a);
        const int32_t kb = rewardOrderKey(b);
        return ka != kb ? ka < kb : a.templateId < b.templateId;
    });
}

// buildChoices sets exactly one of the two pointers. An item may have id 0, which is also the
// result for an empty choice, so id alone does not identify a choice.
int64_t RefreshDialog::Choice::id() const { return pet ? pet->id : item ? item->id : 0; }
int32_t RefreshDialog::Choice::templateId() const { return pet ? pet->petTemplateId : item ? item->templateId : 0; }
const std::string& RefreshDialog::Choice::name() const
{
    // The return type is a reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    return pet ? pet->name : item ? item->name : none;
}

// These words are passed to both senders as the kind of thing being reset; a tab outside the enum
// gives an empty string.
const char* RefreshDialog::kind(int tab)
{
    switch (tab) {
    case Pet:
        return "pet";
    case Equipment:
        return "equipment";
    case Treasure:
        return "treasure";
    default:
        return "";
    }
}

// The selection is stored after initialize and then drawn. No request leaves from here because the
// dialog is not running yet; onEnter sends the first one. An id and template that match no choice
// show the empty slot. The result is autoreleased, so the caller must add it to a parent or retain
// it.
RefreshDialog* RefreshDialog::create(const network::CharacterProfile& profile, int tab, int64_t id, int32_t templateId)
{
    if (!threading::CocosThread::require("RefreshDialog::create") || tab < 0 || tab > 2)
        return nullptr;
    auto* dialog = new (std::nothrow) RefreshDialog();
    if (dialog == nullptr || !dialog->initialize(profile, tab)) {
        delete dialog;
        return nullptr;
    }
    dialog->_selections[tab] = Selection{id, templateId};
    dialog->renderSelection();
    dialog->autorelease();
    return dialog;
}

RefreshDialog::~RefreshDialog() = default;

bool RefreshDialog::initialize(const network::CharacterProfile& profile, int tab)
{
    if (!BaseDialog::init())
        return false;
    _profile = profile;
    // Set before selectTab so that the call counts as staying on the same tab. setupUi must also
    // come first, since selectTab repaints the tab buttons it creates.
    _tab = tab;
    setName(kNodeName);
    setupUi();
    selectTab(tab);
    // Copied by value so the senders hold no pointer to the dialog. They go on using this account
    // even after _profile is replaced.
    const int64_t accountId = _profile.accountId;
    _previewSender = [accountId](const std::string& kind, int64_t id, int32_t templateId, PreviewCallback callback) {
        network::GameApiClient& api = network::GameApiClient::instance();
        // With no session token the callback runs before the sender returns, so requestPreview
        // must have its serial and loading flag in place before it calls the sender.
        if (api.session().accessToken.empty()) {
            callback(false, network::RefreshPreview(), network::ApiError::withMessage(localVi[vi::kRefreshFailed]));
            return;
        }
        api.previewRefresh(accountId, kind, id, templateId, std::move(callback));
    };
    _executeSender = [accountId](const std::string& kind, int64_t id, int32_t templateId, const std::string& token,
                                 ExecuteCallback callback) {
        network::GameApiClient::instance().executeRefresh(accountId, kind, id, templateId, token, std::move(callback));
    };
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE && code != cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            return;
        if (onBackKey())
            event->stopPropagation();
    };
    // Scene graph priority ties the listener to this node, so it goes away with the dialog.
    // Stopping propagation keeps a handled key from listeners further down.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void RefreshDialog::setSenders(PreviewSender preview, ExecuteSender execute)
{
    _previewSender = std::move(preview);
    _executeSender = std::move(execute);
}

void RefreshDialog::onEnter()
{
    // The base call comes first because it marks the node as running, which requestPreview
    // requires. A preview still in flight is left to finish instead of being sent twice.
    BaseDialog::onEnter();
    if (!_previewLoading)
        requestPreview();
}

void RefreshDialog::onExit()
{
    // Ends the hold begun in execute if the dialog leaves the scene before handleExecution reaches
    // its own endHold. It also runs when no hold was begun.
    ui::PowerChangeNotification::endHold(this);
    BaseDialog::onExit();
}

// Closes one layer per press: the confirmation, then the selector, then the dialog. During
// execution the key is consumed without effect; once closing, it is passed on to other listeners.
bool RefreshDialog::onBackKey()
{
    if (_closing)
        return false;
    if (_executing)
        return true;
    if (_confirmation) {
        _confirmation->removeFromParent();
        _confirmation = nullptr;
    } else if (_selectorOverlay) {
        closeSelector();
    } else {
        dismiss(nullptr);
    }
    return true;
}

// A refused call drops its callback without running it. Once accepted, _closing stays set, so the
// instance cannot be shown again and a new dialog has to be created.
void RefreshDialog::dismiss(const std::function<void()>& callback)
{
    if (_closing || _executing)
        return;
    _closing = true;
    _dismissing = true;
    // Makes the serial of any preview in flight stale, so its reply is ignored.
    ++_serial;
    setVisible(false);
    stopAllActions();
    if (_content)
        _content->stopAllActions();
    if (_dimLayer)
        _dimLayer->stopAllActions();
    closeSelector();
    _confirmation = nullptr;
    // Removal waits for the scheduler because dismiss is often called from the dialog's own button
    // or key handler, which must finish while its nodes still exist.
    scheduleOnce(
        [this, callback](float) {
            // onDismissed and the callback may drop the last other reference; this one keeps the
            // dialog valid until removeFromParent has returned.
            memory::SafeRef<RefreshDialog> alive(this);
            onDismissed();
            if (callback)
                callback();
            removeFromParent();
        },
        0.f, "refresh-close-immediate");
}

// Returns null when the texture cannot be loaded. The helpers below pass that on, so missing art
// leaves a gap instead of stopping the dialog.
cocos2d::Sprite* RefreshDialog::sprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTextureSafe(path, "main", nullptr);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::Sprite* RefreshDialog::image(cocos2d::Node* parent, const std::string& path, const cocos2d::Size& size,
                                      const cocos2d::Vec2& position, int z)
{
    cocos2d::Sprite* s = parent ? sprite(path) : nullptr;
    if (s == nullptr)
        return nullptr;
    ui::stretch(s, size.width, size.height);
    s->setPosition(position);
    parent->addChild(s, z);
    return s;
}

cocos2d::MenuItemSprite* RefreshDialog::button(cocos2d::Node* parent, const std::string& name, float width,
                                               const cocos2d::Vec2& position, std::function<void()> callback)
{
    // Two sprites are made from the same picture because the item holds them as separate child
    // nodes, and the pressed one carries its own tint.
    cocos2d::Sprite* normal = parent ? sprite(img(name)) : nullptr;
    cocos2d::Sprite* pressed = normal ? sprite(img(name)) : nullptr;
    if (normal == nullptr || pressed == nullptr)
        return nullptr;
    pressed->setColor(cocos2d::Color3B(220, 240, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed, [this, callback = std::move(callback)](cocos2d::Ref*) {
        if (_closing)
            return;
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    // The scale is uniform, so the height follows the width: art 252 wide asked to be 126 wide is
    // drawn at 0.5 in both directions.
    if (item->getContentSize().width > 0)
        item->setScale(width / item->getContentSize().width);
    item->setPosition(position);
    auto* menu = cocos2d::Menu::create(item, nullptr);
    // A menu starts at the centre of the window; moving it to zero lets the item's position be
    // read in the parent's coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, 20);
    return item;
}

void RefreshDialog::notify(const std::string& text)
{
    // The background is missing if its art failed to load; the panel then serves as the anchor.
    cocos2d::Node* anchor = _panel ? _panel->getChildByName("refresh-background") : nullptr;
    ui::GameNotification::showHorizontallyCenteredOn(this, anchor ? anchor : _panel, text,
                                                     ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f));
}

void RefreshDialog::setupUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Size safe = viewport.safe.size;
    // Takes the tightest fit, capped at 1.08, with a 14 unit margin. The panel sits 20 below
    // centre, so its lower half of 290.5 has half the height less 34, and the close button's top,
    // 282 + 34 = 316, has half the height plus 6. A safe area of 1136 by 640 gives 1.17 for width,
    // 0.98 below and 1.03 above, so 0.98 is used. Moving the background, close button or tabs
    // means redoing these numbers.
    const float s = std::min({1.08f, (safe.width - 28.f) / 944.f, (safe.height * 0.5f - 34.f) / 290.5f,
                              (safe.height * 0.5f + 6.f) / 316.f});
    _content->setCascadeOpacityEnabled(true);
    _panel = cocos2d::Node::create();
    _panel->setName("refresh-panel");
    // The tabs reach left to -443 - 63 = -506 while the close button reaches right to 387 + 34 =
    // 421. The middle of that span is about -42, and the shift brings it back to the centre.
    _panel->setPosition(viewport.safeCenter - viewport.visible.origin + cocos2d::Vec2(42.f * s, -20.f));
    _panel->setScale(s);
    _panel->setCascadeOpacityEnabled(true);
    _content->addChild(_panel);

    if (cocos2d::Sprite* background = image(_panel, img("img8301"), {784, 581}, {0, 0}, 0))
        background->setName("refresh-background");
    if (auto* close = button(_panel, "img1356", 68, {387, 282}, [this] { dismiss(nullptr); }))
        close->setName("refresh-close");
    for (int i = 0; i < 3; ++i) {
        const cocos2d::Vec2 at(-443.f, 215.f - 95.f * static_cast<float>(i));
        _tabButtons[i] = button(_panel, "img7315", 126, at, [this, i] { selectTab(i); });
        if (_tabButtons[i])
            _tabButtons[i]->setName("refresh-tab-" + std::to_string(i));
        // Depth 21 puts the caption just above its button, whose menu is added at 20.
        _tabCaptions[i] = image(_panel, img("img8303"), {89, 39}, at, 21);
    }

    _selectionNode = cocos2d::Node::create();
    _selectionNode->setPosition(0, 45);
    _panel->addChild(_selectionNode, 5);
    // A transparent touch area over the card. It is kept apart from _selectionNode because
    // renderSelection removes all of that node's children, which would take the click handler with
    // them.
    auto* choose = cocos2d::ui::Layout::create();
    choose->setName("refresh-choose");
    choose->setContentSize(cocos2d::Size(116, 116));
    choose->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    choose->setPosition(cocos2d::Vec2(0, 45));
    choose->setTouchEnabled(true);
    choose->setSwallowTouches(true);
    choose->addClickEventListener([this](cocos2d::Ref*) {
        if (_closing)
            return;
        audio::AudioService::instance().playUiClick();
        openSelector();
    });
    _panel->addChild(choose, 15);

    auto* lower = cocos2d::Node::create();
    lower->setName("refresh-lower-group");
    lower->setPosition(0, 10);
    _panel->addChild(lower, 4);
    image(lower, img("img8312"), {620, 101}, {0, -100}, 2);
    _strip = cocos2d::ui::ScrollView::create();
    _strip->setName("refresh-return-scroll");
    _strip->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    // This is the fixed visible window; renderRewards widens the inner container when there are
    // more rewards than fit.
    _strip->setContentSize(cocos2d::Size(kStripWidth, kStripHeight));
    _strip->setInnerContainerSize(cocos2d::Size(kStripWidth, kStripHeight));
    _strip->setPosition(cocos2d::Vec2(-280, -150));
    _strip->setClippingEnabled(true);
    _strip->setScrollBarEnabled(false);
    _strip->setInertiaScrollEnabled(true);
    lower->addChild(_strip, 4);
    _scrollNext = button(lower, "img1353", 38, {300, -100}, [this] { scrollNext(); });
    if (_scrollNext)
        _scrollNext->setVisible(false);

    auto* price = cocos2d::Node::create();
    price->setName("refresh-price-group");
    price->setPosition(0, -171);
    lower->addChild(price, 4);
    image(price, img("img5707"), {180, 42}, {0, 0}, 0);
    _priceLabel = label(price, std::to_string(_preview.diamondCost), 20, {0, 0}, cocos2d::Color4B::WHITE);
    if (_priceLabel) {
        _priceLabel->setName("refresh-price");
        // The left edge is the anchor because placePrice calculates where the text starts.
        _priceLabel->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    }
    _priceIcon = image(price, img("img9407"), {36, 36}, {0, 0}, 5);
    if (_priceIcon)
        _priceIcon->setName("refresh-price-currency");
    placePrice();
    _actionButton = button(lower, "img8309", 133, {0, -224}, [this] { askConfirmation(); });
    if (_actionButton)
        _actionButton->setName("refresh-action");
    label(lower, localVi[vi::kRefreshHint], 18, {0, -267}, cocos2d::Color4B(240, 218, 90, 255));
}

// Centres icon and text as one group: 36 for the icon, 8 for the gap, then the text. A text 30
// wide makes 74 in total, so the icon's centre is at -19 and the text runs from 7 to 37. It has to
// run again whenever the price text changes.
void RefreshDialog::placePrice()
{
    const float w = 44.f + (_priceLabel ? _priceLabel->getContentSize().width : 0.f);
    if (_priceLabel)
        _priceLabel->setPosition(44.f - w / 2, 0);
    if (_priceIcon)
        _priceIcon->setPosition(18.f - w / 2, 0);
}

// Moving to another tab forgets the selections of all three. Choosing the current tab again keeps
// its selection but still rebuilds the list and fetches a new preview.
void RefreshDialog::selectTab(int tab)
{
    if (_closing || _executing || _confirmation || tab < 0 || tab > 2)
        return;
    closeSelector();
    if (tab != _tab)
        for (Selection& selection : _selections)
            selection = Selection();
    _tab = tab;
    buildChoices();
    static const char* const kCurrentCaptions[3] = {"img8302", "img8304", "img8306"};
    static const char* const kOtherCaptions[3] = {"img8303", "img8305", "img8307"};
    for (int i = 0; i < 3; ++i) {
        if (_tabButtons[i]) {
            const std::string name = i == _tab ? "img7314" : "img7315";
            cocos2d::Sprite* normal = sprite(img(name));
            cocos2d::Sprite* pressed = sprite(img(name));
            // The images are replaced as a pair; if either fails to load, the button keeps its
            // previous look.
            if (normal && pressed) {
                pressed->setColor(cocos2d::Color3B(220, 240, 255));
                _tabButtons[i]->setNormalImage(normal);
                _tabButtons[i]->setSelectedImage(pressed);
            }
        }
        if (_tabCaptions[i])
            if (cocos2d::Texture2D* texture =
                    loadTextureSafe(img(i == _tab ? kCurrentCaptions[i] : kOtherCaptions[i]), "main", nullptr)) {
                _tabCaptions[i]->setTexture(texture);
                // Setting a texture leaves the old rectangle in place, so a caption of another
                // size would be cropped without this. The stretch then restores the 89 by 39
                // display size.
                _tabCaptions[i]->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
                ui::stretch(_tabCaptions[i], 89, 39);
            }
    }
    renderSelection();
}

// Choices point straight into _profile's vectors, so this must run again after _profile is
// assigned, before any choice is read. It also invalidates pointers obtained from selectedChoice.
void RefreshDialog::buildChoices()
{
    _choices.clear();
    if (_tab == Pet) {
        for (const network::CharacterPet& pet : _profile.pets)
            if (pet.id > 0)
                _choices.push_back(Choice{&pet, nullptr});
        // Higher rank first, then higher level, then lower id: a rank 3 pet at level 10 comes
        // before a rank 2 pet at level 50.
        std::stable_sort(_choices.begin(), _choices.end(), [](const Choice& a, const Choice& b) {
            if (a.pet->rankId != b.pet->rankId)
                return a.pet->rankId > b.pet->rankId;
            if (a.pet->info.level != b.pet->info.level)
                return a.pet->info.level > b.pet->info.level;
            return a.pet->id < b.pet->id;
        });
        return;
    }
    const bool treasure = _tab == Treasure;
    for (const network::CharacterInventoryBag& bag : _profile.inventories) {
        if (bag.type != (treasure ? "treasure" : "equipment"))
            continue;
        for (const network::CharacterInventoryItem& item : bag.items) {
            // Type 6 items in the treasure bag that use another slot are left out. Unlike pets,
            // items with id 0 are accepted.
            const bool kind = treasure ? item.type == 6 && (item.equipSlot == 5 || item.equipSlot == 6) : item.type == 1;
            if (kind && item.quantity > 0 && item.id >= 0)
                _choices.push_back(Choice{nullptr, &item});
        }
    }
    // The comparison dereferences item without a check, which holds because the pet branch has
    // already returned.
    std::stable_sort(_choices.begin(), _choices.end(),
                     [](const Choice& a, const Choice& b) { return inventory::equipmentListLess(*a.item, *b.item); });
}

// Selections are kept as values, not pointers, so they survive a rebuild of _choices and are
// matched again here. Null means nothing is selected or the selected thing is no longer in the
// list.
const RefreshDialog::Choice* RefreshDialog::selectedChoice() const
{
    const Selection& selection = _selections[_tab];
    for (const Choice& choice : _choices)
        if (choice.id() == selection.id && choice.templateId() == selection.templateId)
            return &choice;
    return nullptr;
}

void RefreshDialog::renderCard(cocos2d::Node* parent, const Choice& choice, float size)
{
    const ui::CollectionSlotData data =
        choice.pet ? ui::collectionSlotData(*choice.pet, true) : ui::collectionSlotData(*choice.item);
    ui::addCollectionSlotVisual(parent, data, size, cocos2d::Vec2(size / 2, size / 2),
                                [this](const std::string& path) { return sprite(path); }, 2);
}

void RefreshDialog::setActionEnabled(bool enabled)
{
    if (_actionButton == nullptr)
        return;
    _actionButton->setEnabled(enabled);
    // The item has no separate disabled image, so greying the normal one is what shows the player
    // it cannot be pressed.
    if (cocos2d::Node* normal = _actionButton->getNormalImage())
        normal->setColor(enabled ? cocos2d::Color3B::WHITE : kDisabledTint);
}

void RefreshDialog::renderSelection()
{
    // Drops replies meant for the previous selection. The preview is blanked along with it, so its
    // token cannot be sent for a different item.
    ++_serial;
    _preview = network::RefreshPreview();
    _previewLoading = false;
    if (_selectionNode)
        _selectionNode->removeAllChildren();
    if (cocos2d::Node* container = returnContainer())
        container->removeAllChildren();
    image(_selectionNode, img("img10005"), {108, 108}, {0, 0}, 0);
    const Choice* choice = selectedChoice();
    if (choice == nullptr) {
        image(_selectionNode, img("img10002"), {94, 94}, {0, 0}, 1);
        if (cocos2d::Sprite* plus = image(_selectionNode, img("img7311"), {48, 48}, {0, 0}, 2))
            plus->setName("refresh-empty-plus");
    } else if (_selectionNode) {
        auto* holder = cocos2d::Node::create();
        holder->setName("refresh-selected-card");
        // renderCard draws around the middle of a 98 by 98 square, so moving the holder by -49
        // centres the card on the selection node.
        holder->setPosition(-49, -49);
        _selectionNode->addChild(holder, 2);
        renderCard(holder, *choice, 98);
    }
    // Stays off until handlePreview accepts a reply that allows the reset.
    setActionEnabled(false);
    renderRewards();
    // False while create is still building the dialog, in which case onEnter sends the request.
    if (choice && isRunning())
        requestPreview();
}

void RefreshDialog::requestPreview()
{
    const Selection selection = _selections[_tab];
    // A selection that left the bag is not previewed.
    if (selection.templateId <= 0 || _closing || _executing || !isRunning() || !_previewSender || !_actionButton ||
        selectedChoice() == nullptr)
        return;
    // Each request gets its own number. If a reply carrying 4 is pending when the selection
    // changes, renderSelection moves the counter to 5 and the new request to 6, so the late reply
    // no longer matches.
    const int serial = ++_serial;
    _previewLoading = true;
    _preview = network::RefreshPreview();
    setActionEnabled(false);
    renderRewards();
    _previewSender(kind(_tab), selection.id, selection.templateId,
                   memory::makeWeakCallback(this, [this, serial](bool ok, const network::RefreshPreview& preview,
                                                                 const network::ApiError&) {
                       handlePreview(serial, ok, preview);
                   }));
}

void RefreshDialog::handlePreview(int serial, bool ok, const network::RefreshPreview& preview)
{
    // A stale reply leaves _previewLoading alone, because the flag then belongs to a newer request
    // or has already been cleared.
    if (_closing || serial != _serial)
        return;
    _previewLoading = false;
    if (ok) {
        _preview = preview;
        // Sorted once here; execute copies this same list, so the result window receives the
        // rewards in the order shown on the strip.
        sortRefreshRewards(_preview.rewards);
    }
    setActionEnabled(ok && _preview.canReset);
    renderRewards();
    if (!ok)
        notify(localVi[vi::kRefreshFailed]);
}

cocos2d::Node* RefreshDialog::returnContainer() const { return _strip ? _strip->getInnerContainer() : nullptr; }

// Redraws the strip and price entirely from _preview and _previewLoading, so it must be called
// after either changes.
void RefreshDialog::renderRewards()
{
    cocos2d::Node* container = returnContainer();
    if (container == nullptr)
        return;
    // An automatic scroll still under way would go on moving the container after it has been
    // resized and returned to the left.
    _strip->stopAutoScroll();
    container->removeAllChildren();
    const std::vector<network::RefreshReward>& rewards = _preview.rewards;
    const int n = static_cast<int>(rewards.size());
    // Never narrower than the window: 3 rewards give 520, 8 give 800.
    _strip->setInnerContainerSize(cocos2d::Size(std::max(kStripWidth, 100.f * static_cast<float>(n)), kStripHeight));
    _strip->jumpToLeft();
    const bool scrolls = n > kStripVisibleRewards;
    _strip->setBounceEnabled(scrolls);
    _strip->setTouchEnabled(scrolls);
    if (_scrollNext)
        _scrollNext->setVisible(scrolls);
    // An empty token means no preview has been accepted, so no note is shown unless one is
    // loading. With a token but no rewards, canReset separates a reset that returns nothing from
    // an item already at its base.
    const char* note = nullptr;
    if (_previewLoading)
        note = localVi[vi::kRefreshReturnsLoading];
    else if (!_preview.token.empty() && rewards.empty())
        note = _preview.canReset ? localVi[vi::kRefreshNoReturns] : localVi[vi::kRefreshAlreadyBase];
    if (note)
        if (cocos2d::Label* text = label(container, note, 18, {260, 50}, cocos2d::Color4B::WHITE))
            text->setName("refresh-return-note");
    for (int i = 0; i < n && !_previewLoading; ++i) {
        const network::RefreshReward& reward = rewards[static_cast<size_t>(i)];
        auto* cell = cocos2d::ui::Layout::create();
        cell->setName("refresh-return-" + std::to_string(i));
        cell->setContentSize(cocos2d::Size(94, 94));
        // Cells are 94 wide in steps of 100, leaving 3 on either side: the third spans 203 to 297.
        cell->setPosition(cocos2d::Vec2(3.f + 100.f * static_cast<float>(i), 3.f));
        cell->setTouchEnabled(true);
        cell->setSwallowTouches(false);
        container->addChild(cell, 2);
        const bool pet = reward.rewardType == "Pet";
        // These entries show level 1 and hide a quantity of exactly 1, while 3 of the same still
        // shows "3". A type 6 reward whose priority is not 2 always shows its quantity.
        const bool equipmentLike = reward.itemType == 1 || (reward.itemType == 6 && reward.displayPriority == 2);
        ui::CollectionSlotData data;
        data.templateId = reward.templateId;
        data.itemType = reward.itemType;
        data.rankId = reward.rankId;
        data.iconPath = reward.iconPath;
        data.isPet = pet;
        if (pet)
            data.petId = reward.templateId;
        if (pet || equipmentLike)
            data.level = 1;
        if (!(equipmentLike && reward.quantity == 1))
            data.quantityText = std::to_string(reward.quantity);
        ui::CollectionSlotVisual* slot = ui::addCollectionSlotVisual(
            cell, data, 94, {47, 47}, [this](const std::string& path) { return sprite(path); }, 1);
        if (slot && slot->frame())
            slot->frame()->setName("refresh-return-rank");
        // The reward is captured by copy because _preview, which owns the original, is replaced by
        // later requests.
        cell->addClickEventListener([this, reward, pet](cocos2d::Ref*) {
            if (_closing || _executing)
                return;
            audio::AudioService::instance().playUiClick();
            ui::showRewardInfo(this, reward.templateId, reward.itemType, pet, reward.rankId, reward.iconPath,
                               reward.name);
        });
    }
    if (_priceLabel)
        _priceLabel->setString(std::to_string(_preview.diamondCost));
    placePrice();
}

// Moves on by 500, five cells, and returns to the start from the end. With 12 rewards the range is
// 1200 - 520 = 680: the first press goes to 500 (about 73.5 percent), the second stops at 680, the
// third goes back to 0. The container's x becomes negative as it scrolls, hence the sign change,
// and the tolerance of 1 absorbs rounding at the end.
void RefreshDialog::scrollNext()
{
    if (_strip == nullptr)
        return;
    const float range = _strip->getInnerContainerSize().width - _strip->getContentSize().width;
    if (range <= 0)
        return;
    const float offset = -_strip->getInnerContainerPosition().x;
    const float target = offset >= range - 1.f ? 0.f : std::min(range, offset + 500.f);
    _strip->scrollToPercentHorizontal(target / range * 100.f, 0.2f, true);
}

void RefreshDialog::askConfirmation()
{
    if (_closing || _executing || _previewLoading || _confirmation || !_preview.canReset)
        return;
    const Choice* choice = selectedChoice();
    if (choice == nullptr)
        return;
    AssetUpdateDialog::Content content;
    content.gameConfirmationStyle = true;
    content.title = localVi[vi::kNoticeTitle];
    content.message = localization::formatText(localVi[vi::kRefreshConfirmMessage], choice->name());
    content.actionText = localVi[vi::kConfirm];
    content.actionCaptionAsset = "/assets/imgs/img90019.bin";
    content.cancelText = localVi[vi::kCancel];
    content.cancelCaptionAsset = "/assets/imgs/img9971.bin";
    AssetUpdateDialog* dialog = AssetUpdateDialog::create(
        content,
        [this] {
            // Deferred so the confirmation is not removed while its own button handler is still
            // running. The pointer is checked again because the back key may have cleared it in
            // between.
            scheduleOnce(
                [this](float) {
                    if (_confirmation) {
                        _confirmation->removeFromParent();
                        _confirmation = nullptr;
                    }
                    execute();
                },
                0.f, "refresh-confirm");
        },
        [this] {
            scheduleOnce(
                [this](float) {
                    if (_confirmation) {
                        _confirmation->removeFromParent();
                        _confirmation = nullptr;
                    }
                },
                0.f, "refresh-cancel");
        });
    if (dialog == nullptr)
        return;
    dialog->setName("refresh-confirmation");
    addChild(dialog, kConfirmationZ);
    _confirmation = dialog;
}

void RefreshDialog::addExecutingOverlay()
{
    const cocos2d::Size size = getContentSize();
    cocos2d::ui::Layout* overlay = blockingLayer(size, cocos2d::Color4B(3, 7, 18, 130), "refresh-executing");
    addChild(overlay, kExecutingZ);
    // The panel's position is expressed in its parent's space, so it goes through world space to
    // reach the overlay's, which puts the animation over the panel instead of mid-screen.
    const cocos2d::Vec2 centre =
        _panel ? overlay->convertToNodeSpace(_panel->getParent()->convertToWorldSpace(_panel->getPosition()))
               : cocos2d::Vec2(size.width / 2, size.height / 2);
    const std::string path = "/assets/ani/5801.bin";
    // Tries the preloaded player first, then the remote assets, then the bootstrap ones. If none
    // works, a text label takes its place and the overlay still blocks input.
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path);
    if (player == nullptr) {
        assets::MaterializedAsset asset;
        std::string error;
        bool found = assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error);
        if (!found) {
            // Clears whatever the failed lookup may have left in the record before the second
            // manager fills it.
            asset = assets::MaterializedAsset();
            found = assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error);
        }
        player = found ? animation::BinAnimationPlayer::create(asset) : nullptr;
    }
    if (player == nullptr) {
        label(overlay, localVi[vi::kRefreshExecuting], 24, centre, cocos2d::Color4B::WHITE);
        return;
    }
    player->setName("refresh-animation-5801");
    player->setDisplaySize(cocos2d::Size(190, 190));
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    // Centres the visible part of the animation, which need not coincide with the middle of its
    // frame.
    player->setPosition(centre - player->getVisibleBoundsCenterOffset());
    player->setLoop(true);
    overlay->addChild(player, 1);
}

void RefreshDialog::execute()
{
    // Checks the state again because the confirmation calls this from the scheduler, after
    // askConfirmation made its own checks.
    if (_closing || _executing || _previewLoading || !_preview.canReset || !_executeSender)
        return;
    _executing = true;
    setActionEnabled(false);
    ui::PowerChangeNotification::beginHold(this);
    // Copied now because adopting the new profile blanks _preview before the result window is
    // built.
    const std::vector<network::RefreshReward> rewards = _preview.rewards;
    addExecutingOverlay();
    const Selection selection = _selections[_tab];
    _executeSender(kind(_tab), selection.id, selection.templateId, _preview.token,
                   memory::makeWeakCallback(this, [this, rewards](bool ok, const network::CharacterProfile& profile,
                                                                  const network::ApiError& error) {
                       // The delay counts from the reply, not from the send. Input stays blocked
                       // meanwhile, since handleExecution is what clears _executing and removes
                       // the overlay.
                       scheduleOnce([this, ok, profile, error, rewards](
                                        float) { handleExecution(ok, profile, error, rewards); },
                                    kResultDelay, "refresh-execute-result");
                   }));
}

void RefreshDialog::handleExecution(bool ok, const network::CharacterProfile& profile, const network::ApiError& error,
                                    const std::vector<network::RefreshReward>& rewards)
{
    // The profile callback may remove the dialog, yet the code after it still uses members and
    // ends the hold.
    memory::SafeRef<RefreshDialog> alive(this);
    // Cleared before anything else because requestPreview refuses to run while it is set, and the
    // 4xx branch below depends on it.
    _executing = false;
    removeChildByName("refresh-executing");
    if (ok) {
        adoptProfile(profile);
        std::vector<network::AdventureBattleReward> records;
        for (const network::RefreshReward& reward : rewards) {
            network::AdventureBattleReward record;
            record.rewardType = reward.rewardType;
            record.quantity = reward.quantity;
            record.templateId = reward.templateId;
            record.itemType = reward.itemType;
            record.rankId = reward.rankId;
            record.name = reward.name;
            record.iconPath = reward.iconPath;
            records.push_back(record);
        }
        if (auto* grid = adventure::SweepRewardDialog::create(records, nullptr, true, "/assets/imgs/img8308.bin")) {
            grid->setName("refresh-result");
            addChild(grid, kResultZ);
        }
    } else {
        // A failed reply may still carry a current profile; it is taken over only if it has an id
        // and belongs to the same account. That also clears the selection, so the requestPreview
        // below then returns without sending.
        if (profile.id > 0 && profile.accountId == _profile.accountId)
            adoptProfile(profile);
        if (error.code == "REFRESH_ALREADY_BASE")
            notify(localVi[vi::kRefreshAlreadyBase]);
        else if (error.code == "INVENTORY_FULL")
            notify(localVi[vi::kRefreshInventoryFull]);
        else if (error.code == "NOT_ENOUGH_DIAMONDS")
            notify(localVi[vi::kRefreshNotEnoughDiamonds]);
        else
            notify(localVi[vi::kRefreshFailed]);
        const int64_t status = error.httpStatus;
        // A rejected request, such as 409, discards the preview and its token and asks for a new
        // one. For 408, 429, 5xx or no HTTP status, the preview is kept, so the player can press
        // again with the same token, unless a profile adopted above has already blanked it.
        if (status >= 400 && status < 500 && status != 408 && status != 429) {
            _preview = network::RefreshPreview();
            renderRewards();
            requestPreview();
        } else {
            setActionEnabled(_preview.canReset);
        }
    }
    ui::PowerChangeNotification::endHold(this);
}

// The order matters: _choices still points into the old data once _profile is assigned, so it is
// rebuilt before renderSelection reads it. The listener is told last, when list, selection and
// panel already agree with the new profile.
void RefreshDialog::adoptProfile(const network::CharacterProfile& profile)
{
    _profile = profile;
    for (Selection& selection : _selections)
        selection = Selection();
    buildChoices();
    renderSelection();
    if (_onProfileUpdated)
        _onProfileUpdated(_profile);
}

} // namespace qarn::refresh
