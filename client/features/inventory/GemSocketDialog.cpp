// The gem socket editor: the catalogue of fitting gems in pages, the socketing confirmation, the
// unsocket view and the replies, which the guard makes harmless once the dialog is gone.
#include "features/inventory/GemSocketDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "core/audio/AudioService.h"
#include "features/inventory/InventoryDrawing.h"
#include "items/ItemRules.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using cocos2d::Vec2;

namespace {

namespace vi = localization::vi;
const char* gemSocketText(std::size_t index) { return localization::localVi[index]; }

const cocos2d::Color3B kPressedTint(220, 240, 255);

// Puts a coloured label into the parent and hands it back, so a caller can still change its
// anchor, name or width. The parent holds it from then on.
cocos2d::Label* addText(cocos2d::Node* parent, const std::string& value, float size, const cocos2d::Color3B& colour,
                        const Vec2& position, int z)
{
    cocos2d::Label* label = ui::createGameLabel(value, size);
    label->setTextColor(cocos2d::Color4B(colour));
    label->setPosition(position);
    parent->addChild(label, z);
    return label;
}

} // namespace

// The nothrow allocation can give null, so the flag tests the pointer before it calls
// initWithEquipment. The flag is false when either the allocation or the set-up fails.
GemSocketDialog* GemSocketDialog::create(const network::CharacterProfile& profile,
                                         const network::CharacterInventoryItem& equipment, int socketIndex,
                                         std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    auto* dialog = new (std::nothrow) GemSocketDialog();
    return cocos2d::detail::finishCreate(
        dialog, dialog && dialog->initWithEquipment(profile, equipment, socketIndex, std::move(onProfileUpdated)));
}

// Reply callbacks hold their own reference to the AsyncState, so it can outlive the dialog.
// Clearing the back pointer here is what tells a late reply that there is nobody left to answer.
// The state is still null if initWithEquipment refused its arguments early, hence the test.
GemSocketDialog::~GemSocketDialog()
{
    if (_async)
        _async->dialog = nullptr;
}

// Copies the profile and the piece, then picks the view from what the socket holds. It fails for
// anything but equipment, for a socket number outside 1 to 4, and for a socket that is absent,
// locked or not allowed by rank.
bool GemSocketDialog::initWithEquipment(const network::CharacterProfile& profile,
                                        const network::CharacterInventoryItem& equipment, int socketIndex,
                                        std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    if (!cocos2d::Node::init() || equipment.type != kItemTypeEquipment || socketIndex < 1 || socketIndex > 4)
        return false;
    _character = profile;
    _equipment = equipment;
    _socketIndex = socketIndex;
    _onProfileUpdated = std::move(onProfileUpdated);
    _async = std::make_shared<AsyncState>();
    _async->dialog = this;
    // socket() reads _equipment and _socketIndex, so both must be set before this call.
    const network::EquipmentSocket* held = socket();
    if (held == nullptr || !held->rankAllowed || !held->isUnlocked)
        return false;
    // A template id of zero or less means an empty socket and opens the catalogue; a positive one
    // opens the unsocket view. The view is not switched later: a successful reply closes the
    // dialog instead.
    if (held->gemTemplateId <= 0)
        buildDialog();
    else
        buildUnsocketDialog();
    return _panel != nullptr;
}

// Socket numbers count from 1 and the vector from 0, so socket 3 is element 2. A piece with two
// sockets gives null for socket 3, even though 3 passes the range test at creation. The pointer
// refers into _equipment and holds only while that vector is left alone.
const network::EquipmentSocket* GemSocketDialog::socket() const
{
    if (_socketIndex <= 0 || static_cast<std::size_t>(_socketIndex) > _equipment.gemSockets.size())
        return nullptr;
    return &_equipment.gemSockets[static_cast<std::size_t>(_socketIndex - 1)];
}

ui::GameNotification::Options GemSocketDialog::socketNotificationOptions()
{
    return ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, -200.0f);
}

void GemSocketDialog::toast(const std::string& message)
{
    ui::GameNotification::showAbove(this, _panel, message, 12, socketNotificationOptions());
}

// --- Images ---

cocos2d::Texture2D* GemSocketDialog::loadTexture(const std::string& path) const
{
    return _textures.load(path);
}

// Null when the texture can't be loaded; the views then leave that picture out and carry on.
cocos2d::Sprite* GemSocketDialog::createSprite(const std::string& path) const
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture != nullptr ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Makes a button with its own menu. The width is the wanted width in the parent's units and the
// height follows by the same factor: a texture 136 wide asked for at 68 gets scale 0.5. A null
// parent means _panel, which must exist by then. Returns null if the texture or the item can't be
// made.
cocos2d::MenuItemSprite* GemSocketDialog::createImageButton(const std::string& path, float width, const Vec2& position,
                                                            std::function<void()> callback, cocos2d::Node* parent)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    if (texture == nullptr)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* pressed = cocos2d::Sprite::createWithTexture(texture);
    pressed->setColor(kPressedTint);
    // The callback is captured by value because the item keeps this closure long after the call
    // has returned.
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed, [callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    if (item == nullptr)
        return nullptr;
    // The lower bound of 1 keeps a texture of zero width from causing a division by zero. As the
    // item itself is scaled, anything added to it later is placed in unscaled texture units.
    item->setScale(width / std::max(1.0f, texture->getContentSize().width));
    item->setPosition(position);
    ui::attachActionButtonHover(item, normal);
    auto* menu = cocos2d::Menu::create(item, nullptr);
    // A new menu sits at the middle of the window by default. At zero, the item's position counts
    // from the parent's own origin.
    menu->setPosition(Vec2::ZERO);
    (parent != nullptr ? parent : _panel)->addChild(menu, 8);
    return item;
}

// --- Views ---

void GemSocketDialog::buildBackdrop()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* shade = cocos2d::LayerColor::create(cocos2d::Color4B(7, 13, 24, 148), viewport.visible.size.width,
                                              viewport.visible.size.height);
    shade->setPosition(viewport.visible.origin);
    addChild(shade, 0);
    auto* blocker = cocos2d::ui::Layout::create();
    blocker->setContentSize(viewport.visible.size);
    blocker->setPosition(viewport.visible.origin);
    // The shade only darkens. This invisible layout above it takes the touches, so the screen
    // behind can't be used while the dialog is open. The panel goes in at a higher z than both.
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    addChild(blocker, 1);
}

// Builds the catalogue view. Positions are in panel units around the centre of the safe area, and
// the panel's scale alone fits them to the screen.
void GemSocketDialog::buildDialog()
{
    buildBackdrop();
    const cocos2d::Rect safe = ui::currentViewport().safe;
    // The smallest of three limits wins: the preferred scale, the width fit and the height fit,
    // with 12 units kept free. A safe area of 640 by 360 gives 628/759, about 0.83, and 348/540,
    // about 0.64, so height decides unless the preferred scale is smaller still. The 0.1 floor
    // keeps the scale above zero on a tiny area.
    _panelScale = std::min({PreferredDialogScale, std::max(0.1f, safe.size.width - 12) / 759.0f,
                            std::max(0.1f, safe.size.height - 12) / 540.0f});
    _panel = cocos2d::Node::create();
    _panel->setPosition(safe.getMidX(), safe.getMidY());
    _panel->setScale(_panelScale);
    addChild(_panel, 2);
    if (cocos2d::Sprite* background = createSprite(imagePath("img7907"))) {
        ui::stretch(background, 759, 425);
        background->setPosition(0, 38);
        _panel->addChild(background, 1);
    }
    _pageView = cocos2d::ui::PageView::create();
    _pageView->setContentSize(cocos2d::Size(690, 315));
    _pageView->setAnchorPoint(Vec2::ZERO);
    // With the anchor at its lower left corner, x = -345 centres the 690 wide view on the panel.
    _pageView->setPosition(Vec2(-345, -107));
    _pageView->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    _pageView->setBounceEnabled(true);
    _pageView->setInertiaScrollEnabled(true);
    _pageView->setScrollBarEnabled(false);
    _pageView->setClippingEnabled(true);
    // A swipe changes the page without going through selectPage, so the index is read back once
    // the scroll has come to rest, and the dots are redrawn to match.
    _pageView->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
        if (type != cocos2d::ui::ScrollView::EventType::AUTOSCROLL_ENDED)
            return;
        _currentPage = static_cast<int>(_pageView->getCurrentPageIndex());
        refreshPageDots();
    });
    _panel->addChild(_pageView, 2);
    _pageDots = cocos2d::Node::create();
    _pageDots->setPosition(0, -143);
    _panel->addChild(_pageDots, 4);
    createImageButton(imagePath("img1356"), 68, Vec2(370, 243), [this] { dismiss(); }, nullptr);
    if (auto* button = createImageButton(imagePath("img7328"), 138, Vec2(0, -230), [this] { confirm(); }, nullptr))
        if (cocos2d::Sprite* caption = createSprite(imagePath("img90019"))) {
            // The caption is a child of the button, so it is measured against the button's content
            // size and shrinks along with it.
            ui::fitWidth(caption, 0.76f * button->getContentSize().width);
            caption->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
            button->addChild(caption, 2);
        }
    // Comes last because it fills the page view and the dot row made above.
    renderPages();
}

// Builds the view for a filled socket. It dereferences socket() without a test, relying on
// initWithEquipment having checked it first.
void GemSocketDialog::buildUnsocketDialog()
{
    buildBackdrop();
    const network::EquipmentSocket& held = *socket();
    const cocos2d::Rect safe = ui::currentViewport().safe;
    // Same fitting as the catalogue, but capped at 1, so this panel may shrink and is not
    // enlarged.
    _panelScale = std::min({1.0f, std::max(0.1f, safe.size.width - 12) / 548.0f,
                            std::max(0.1f, safe.size.height - 12) / 390.0f});
    _panel = cocos2d::Node::create();
    _panel->setPosition(safe.getMidX(), safe.getMidY());
    _panel->setScale(_panelScale);
    addChild(_panel, 2);
    if (cocos2d::Sprite* background = createSprite(imagePath("img004"))) {
        ui::stretch(background, 548, 390);
        _panel->addChild(background, 1);
    }
    // Without an icon id of its own, the gem is drawn with the icon of its template id.
    const int32_t icon = held.gemIconId >= 1 ? held.gemIconId : held.gemTemplateId;
    if (cocos2d::Sprite* gem = createSprite(assets::iconAssetPath(icon))) {
        ui::stretch(gem, 116, 116);
        gem->setPosition(-151, 55);
        gem->setName("gem-socket-icon");
        _panel->addChild(gem, 3);
    }
    cocos2d::Label* name = addText(_panel, held.gemName, 27, cocos2d::Color3B(32, 190, 202), Vec2(-79, 80), 3);
    // Anchored at the left edge, the name and the stat line below start at the same x whatever
    // their length, and each is held to a width of 300.
    name->setAnchorPoint(Vec2(0, 0.5f));
    ui::fitWidthAtMost(name, 300);
    std::string stats = held.gemStats;
    // Turns the first ": " into a plus sign, so "Attack: 50" reads "Attack+50". Later separators
    // stay, and text without one is shown unchanged.
    if (const std::size_t colon = stats.find(": "); colon != std::string::npos)
        stats.replace(colon, 2, "+");
    cocos2d::Label* statLine = addText(_panel, stats, 25, cocos2d::Color3B(205, 153, 55), Vec2(-79, 37), 3);
    statLine->setAnchorPoint(Vec2(0, 0.5f));
    statLine->setName("gem-socket-stats");
    ui::fitWidthAtMost(statLine, 300);
    if (auto* button = createImageButton(imagePath("img7330"), 166, Vec2(0, -132), [this] { performUnsocket(); },
                                         nullptr)) {
        button->setName("gem-unsocket-button");
        // The item shows either its normal or its pressed image, and a node can have only one
        // parent. Both images therefore get their own caption, price and diamond; otherwise the
        // price would vanish while the button is held down.
        for (cocos2d::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
            const cocos2d::Size size = image->getContentSize();
            if (cocos2d::Sprite* caption = createSprite(imagePath("img9988"))) {
                ui::fitWidth(caption, 68);
                caption->setPosition(0.43f * size.width, 0.64f * size.height);
                image->addChild(caption, 2);
            }
            cocos2d::Label* cost = ui::createGameLabel(std::to_string(held.unsocketCost), 22);
            cost->setTextColor(cocos2d::Color4B::WHITE);
            cost->enableOutline(cocos2d::Color4B(108, 57, 42, 255), 1);
            cost->setPosition(0.43f * size.width, 0.27f * size.height);
            cost->setName("gem-unsocket-cost");
            image->addChild(cost, 3);
            if (cocos2d::Sprite* diamond = createSprite(imagePath("img9407"))) {
                ui::fitWidth(diamond, 30);
                diamond->setPosition(0.67f * size.width, 0.28f * size.height);
                image->addChild(diamond, 3);
            }
        }
    }
    createImageButton(imagePath("img1356"), 68, Vec2(266, 187), [this] { dismiss(); }, nullptr);
}

// --- Catalogue ---

std::vector<const network::CharacterInventoryItem*> GemSocketDialog::candidates() const
{
    std::vector<const network::CharacterInventoryItem*> out;
    const network::EquipmentSocket* held = socket();
    if (held == nullptr)
        return out;
    for (const auto& bag : _character.inventories) {
        if (bag.type != "gem")
            continue;
        for (const auto& item : bag.items) {
            const int32_t stat = gemStat(item.templateId);
            // A gem must be in stock, have a stat of at least 1 that the socket allows, and differ
            // from the gem already in it.
            if (item.type == kItemTypeGem && item.quantity >= 1 && stat >= 1 &&
                item.templateId != held->gemTemplateId &&
                std::find(held->allowedGemStats.begin(), held->allowedGemStats.end(), stat) !=
                    held->allowedGemStats.end())
                out.push_back(&item);
        }
    }
    // Sorts by stat upwards, then by level downwards. Stat 2 level 3, stat 1 level 1 and stat 1
    // level 5 come out as 1/5, 1/1, 2/3. The stable sort leaves equal gems in bag order.
    std::stable_sort(out.begin(), out.end(), [](const auto* a, const auto* b) {
        const int32_t sa = gemStat(a->templateId), sb = gemStat(b->templateId);
        if (sa != sb)
            return sa < sb;
        return gemLevel(a->templateId) > gemLevel(b->templateId);
    });
    return out;
}

// Rebuilds all pages from the current profile, keeping the page and the selection where they still
// apply.
void GemSocketDialog::renderPages()
{
    if (_pageView == nullptr || socket() == nullptr)
        return;
    const auto gems = candidates();
    // Rounds up, so one gem more than a full page makes a second page. With no gems there is still
    // one page, which carries the empty message.
    _pageCount = std::max<int>(1, static_cast<int>((gems.size() + kGemsPerPage - 1) / kGemsPerPage));
    // The list may have become shorter since the last build, so the old page number is pulled back
    // into range.
    _currentPage = std::max(0, std::min(_currentPage, _pageCount - 1));
    // These pointers refer to sprites inside the pages, so they are dropped before the pages are
    // removed.
    _selectionFrames.clear();
    _pageView->removeAllPages();
    for (int p = 0; p < _pageCount; ++p) {
        auto* page = cocos2d::ui::Layout::create();
        page->setContentSize(_pageView->getContentSize());
        for (int j = 0; j < kGemsPerPage; ++j) {
            auto* slot = cocos2d::ui::Layout::create();
            slot->setContentSize(cocos2d::Size(96, 96));
            slot->setAnchorPoint(Vec2(0.5f, 0.5f));
            // Six columns 111 apart, with rows going down by 104. Slot 7 is column 1 of row 1, at
            // x 178.5 and y 160.
            slot->setPosition(Vec2(67.5f + static_cast<float>(j % 6) * 111, 264.0f - static_cast<float>(j / 6) * 104));
            page->addChild(slot, 1);
            const std::size_t index = static_cast<std::size_t>(p * kGemsPerPage + j);
            if (index < gems.size()) {
                const network::CharacterInventoryItem& gem = *gems[index];
                const int32_t templateId = gem.templateId;
                slot->setName("gem-slot-" + std::to_string(templateId));
                slot->setTouchEnabled(true);
                // Left unswallowed, a drag that begins on a gem can still turn the page.
                slot->setSwallowTouches(false);
                // The listener captures the template id, not the gem, because the list of pointers
                // is gone once this method returns.
                slot->addTouchEventListener([this, templateId](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
                    if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                        return;
                    audio::AudioService::instance().playUiClick();
                    selectGem(templateId);
                });
                renderGemCard(slot, gem, templateId == _selectedTemplateId);
            } else if (cocos2d::Sprite* empty = createSprite(imagePath("img12001"))) {
                ui::stretch(empty, 84, 84);
                empty->setPosition(48, 48);
                slot->addChild(empty);
            }
        }
        if (gems.empty()) {
            cocos2d::Label* none =
                addText(page, gemSocketText(vi::kGemSocketNoGems), 23, cocos2d::Color3B(140, 96, 65), Vec2(345, 155), 5);
            none->setName("gem-socket-empty");
        }
        _pageView->addPage(page);
    }
    // Set after the loop, since the page has to exist before it can be made current.
    _pageView->setCurrentPageIndex(_currentPage);
    refreshPageDots();
}

// Draws one card and records its selection frame. Each card gets a frame, visible or not, so
// selectGem can move the mark by switching visibility without a rebuild.
void GemSocketDialog::renderGemCard(cocos2d::Node* slot, const network::CharacterInventoryItem& gem, bool selected)
{
    if (cocos2d::Sprite* plate = createSprite(imagePath("img12001"))) {
        ui::stretch(plate, 84, 84);
        plate->setPosition(48, 48);
        slot->addChild(plate);
    }
    ui::CollectionSlotData data = ui::collectionSlotData(gem);
    data.quantityText = std::to_string(std::max(0, gem.quantity));
    ui::addCollectionSlotVisual(slot, data, 96, Vec2(48, 48), [this](const std::string& path) { return createSprite(path); },
                                2);
    cocos2d::Sprite* frame = createSprite(imagePath("img12002"));
    if (frame != nullptr) {
        ui::stretch(frame, 96, 96);
        frame->setPosition(48, 48);
        frame->setVisible(selected);
        slot->addChild(frame, 6);
    }
    // The frame may be null if its picture failed to load; selectGem tests for that.
    _selectionFrames.emplace_back(gem.templateId, frame);
}

void GemSocketDialog::refreshPageDots()
{
    if (_pageDots == nullptr)
        return;
    _pageDots->removeAllChildren();
    for (int i = 0; i < _pageCount; ++i) {
        const char* image = i == _currentPage ? "/assets/kernal/page-current.bin" : "/assets/kernal/page-other.bin";
        // Dots stand 26 apart, centred on the row: three pages give x = -26, 0 and 26, and a
        // single page gives 0.
        if (auto* dot = createImageButton(image, 17, Vec2(static_cast<float>((1 - _pageCount) * 13 + i * 26), 0),
                                          [this, i] { selectPage(i); }, _pageDots))
            dot->setName("gem-page-dot-" + std::to_string(i));
    }
}

void GemSocketDialog::selectPage(int index)
{
    if (index < 0 || index >= _pageCount || _pageView == nullptr)
        return;
    // Set at once, so the dots change with the tap and don't wait for the scroll to finish.
    _currentPage = index;
    _pageView->scrollToPage(index, 0.16f);
    refreshPageDots();
}

// Ignored during a request, so the mark stays on the gem that was sent. Frames are matched by
// template id, so two stacks of the same gem light up together.
void GemSocketDialog::selectGem(int32_t templateId)
{
    if (_busy)
        return;
    _selectedTemplateId = templateId;
    for (auto& [id, frame] : _selectionFrames)
        if (frame != nullptr)
            frame->setVisible(id == templateId);
}

// Finds the first stack in stock with the chosen template id. Looking it up afresh, and not
// keeping a pointer, means a replaced profile can't leave the selection dangling. Null when
// nothing matches.
const network::CharacterInventoryItem* GemSocketDialog::selectedGem() const
{
    for (const auto& bag : _character.inventories)
        if (bag.type == "gem")
            for (const auto& item : bag.items)
                if (item.type == kItemTypeGem && item.templateId == _selectedTemplateId && item.quantity > 0)
                    return &item;
    return nullptr;
}

// --- Requests ---

void GemSocketDialog::confirm()
{
    if (_busy)
        return;
    if (_selectedTemplateId <= 0) {
        toast(gemSocketText(vi::kGemSocketChooseGem));
        return;
    }
    const network::CharacterInventoryItem* gem = selectedGem();
    // A gem that is gone and a gem with a cost of zero or less get the same message, and neither
    // reaches the confirmation.
    if (gem == nullptr || gem->socketCost <= 0) {
        toast(gemSocketText(vi::kGemSocketNoPrice));
        return;
    }
    showConfirmation(formatUtf8(512, gemSocketText(vi::kGemSocketConfirm), static_cast<long long>(gem->socketCost),
                                gem->name.c_str(), _equipment.name.c_str()),
                     [this] { performSocket(); });
}

// Opens the question over the dialog, one at a time: a second call while one is open does nothing.
// The accepted action closes the panel itself, as performSocket does.
void GemSocketDialog::showConfirmation(const std::string& message, std::function<void()> onConfirm)
{
    if (_confirmation != nullptr)
        return;
    ui::ConfirmationPanel panel;
    panel.shadeName = "gem-socket-confirm";
    panel.messageName = "gem-socket-confirm-message";
    panel.cancelName = "gem-socket-confirm-cancel";
    panel.acceptName = "gem-socket-confirm-accept";
    panel.closeName = "gem-socket-confirm-close";
    panel.message = message;
    panel.cancelText = gemSocketText(vi::kCancel);
    panel.confirmText = gemSocketText(vi::kConfirm);
    panel.scale = _panelScale;
    panel.z = 20;
    const auto load = [this](const std::string& path) { return loadTexture(path); };
    _confirmation = ui::addConfirmationPanel(this, panel, load, bagButtonMaker(load), std::move(onConfirm),
                                             [this] { closeConfirmation(); });
}

void GemSocketDialog::closeConfirmation()
{
    if (_confirmation == nullptr)
        return;
    _confirmation->removeFromParent();
    // Cleared so that the next showConfirmation isn't turned away.
    _confirmation = nullptr;
}

void GemSocketDialog::performSocket()
{
    if (_busy)
        return;
    closeConfirmation();
    // Set before the request leaves, so a second tap can't send another and dismiss is refused
    // until the reply arrives.
    _busy = true;
    // The callback captures the shared state and not the dialog, which may be destroyed before the
    // reply comes.
    std::shared_ptr<AsyncState> guard = _async;
    network::GameApiClient::instance().socketEquipment(
        _character.accountId, _equipment.templateId, _equipment.id, _equipment.petId, _socketIndex,
        _selectedTemplateId,
        [guard](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
            if (guard->dialog != nullptr)
                guard->dialog->answer(ok, profile, error.displayMessage());
        });
}

// Takes the gem out, after a confirmation if there is a price. Unlike socketing, a cost of zero is
// accepted and sent straight away.
void GemSocketDialog::performUnsocket()
{
    const network::EquipmentSocket* held = socket();
    if (_busy || held == nullptr || held->gemTemplateId < 1)
        return;
    // Copied by value, so the request names the gem that was in the socket when the button was
    // pressed.
    const int32_t gemId = held->gemTemplateId;
    auto send = [this, gemId] {
        // Tested again because this may run much later, when the player accepts the confirmation.
        if (_busy)
            return;
        closeConfirmation();
        _busy = true;
        std::shared_ptr<AsyncState> guard = _async;
        network::GameApiClient::instance().unsocketEquipment(
            _character.accountId, _equipment.templateId, _equipment.id, _equipment.petId, _socketIndex, gemId,
            [guard](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
                if (guard->dialog != nullptr)
                    guard->dialog->answer(ok, profile, error.displayMessage());
            });
    };
    // A paid unsocketing names its price first; the server charges it and decides.
    if (held->unsocketCost != 0) {
        showConfirmation(formatUtf8(512, gemSocketText(vi::kGemUnsocketConfirm), static_cast<long long>(held->unsocketCost),
                                    held->gemName.c_str(), _equipment.name.c_str()),
                         send);
        return;
    }
    send();
}

// Common end of both requests. A failure leaves the dialog open for another try, with the error
// shown if the dialog is on screen. A success stores the new profile, tells the opener and closes.
void GemSocketDialog::answer(bool ok, const network::CharacterProfile& profile, const std::string& error)
{
    // Must come before the dismissal below, which is refused while a request is marked as running.
    _busy = false;
    if (!ok) {
        if (isRunning())
            toast(error);
        return;
    }
    _character = profile;
    // A local reference, because the dialog and its _async member may be destroyed during the
    // callback. After it, the dialog is reached only through this guard.
    std::shared_ptr<AsyncState> guard = _async;
    if (isRunning() && _onProfileUpdated) {
        // Called through a copy: if the opener destroys the dialog, the member function object
        // goes with it while it would still be executing.
        const auto callback = _onProfileUpdated;
        callback(profile); // the opener may remove this dialog here
    }
    if (guard->dialog != nullptr && guard->dialog->isRunning())
        guard->dialog->dismiss();
}

// --- Opening and closing ---

void GemSocketDialog::present()
{
    // Lets a dialog shown again be dismissed again.
    _dismissing = false;
    setVisible(true);
    if (_panel == nullptr)
        return;
    _panel->stopAllActions();
    // Starts slightly small and springs to full size: with a panel scale of 0.8 it grows from
    // 0.736 to 0.8.
    _panel->setScale(0.92f * _panelScale);
    _panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, _panelScale)));
}

void GemSocketDialog::dismiss()
{
    // Refused during a request, so the dialog is still there to show an error. The second flag
    // keeps a repeated tap from starting another closing sequence.
    if (_busy || _dismissing)
        return;
    closeConfirmation();
    _dismissing = true;
    if (_panel == nullptr) {
        removeFromParent();
        return;
    }
    _panel->stopAllActions();
    // The sequence runs on the dialog and only the shrinking is aimed at the panel. RemoveSelf
    // therefore removes the whole dialog, shade and touch blocker included, once the panel has
    // shrunk.
    runAction(cocos2d::Sequence::create(
        cocos2d::TargetedAction::create(
            _panel, cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.12f, 0.9f * _panelScale))),
        cocos2d::RemoveSelf::create(), nullptr));
}

} // namespace qarn::inventory
