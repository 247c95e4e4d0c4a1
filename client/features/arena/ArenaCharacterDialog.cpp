/*
 * Builds the card of one inspected character from its own copy of the view data and keeps it
 * current while it is open. fromInspection turns a network reply into that data, initialize stores
 * it and setupUi draws it, naming the nodes that applyInspection later finds and rewrites. Tapping
 * a filled team slot requests a new inspection, applies the reply to the card and then opens the
 * pet card from it. The friend button takes its state from characterFriendHook and stays hidden
 * until a lookup answers. Once dismiss sets _closing, taps and inspection replies have no further
 * effect on the card.
 */
#include "features/arena/ArenaCharacterDialog.h"

#include <algorithm>

#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaDialogDrawing.h"
#include "features/pet-details/PetInfoDialog.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AvatarView.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::arena {

namespace {

using localization::localVi;
namespace vi = localization::vi;

// The coordinates in setupUi are in this design space. arenaPanel receives the scale separately,
// so a small screen needs no second set of positions.
const cocos2d::Size kArenaCharacterPanelSize(640, 550);
const cocos2d::Color4B kWhite(255, 255, 255, 255);
const cocos2d::Color4B kGold(255, 224, 101, 255);
const cocos2d::Color4B kStatGreen(63, 203, 71, 255);
const cocos2d::Color3B kPressedTint(210, 235, 255);
constexpr float kNameWidth = 260.f;
constexpr float kStatWidth = 115.f;
constexpr float kPowerWidth = 260.f;
constexpr float kAvatarWidth = 104.f;
constexpr const char* kPowerDigits = "/assets/kernal/digit9.bin";
// Index i means the same stat here, in kStatIconAt and in ArenaCharacterViewData::stats, so a
// change of order must be made in all three.
const char* const kStatIcons[5] = {"img7918", "img7919", "img7920", "img7921", "img7922"};
// Three stats stand in the row at y 140 and two at y 67. setupUi puts each value 19 to the right
// of its icon; with kStatWidth 115 the first value runs from 214 to at most 329, short of the next
// icon at 345.
const cocos2d::Vec2 kStatIconAt[5] = {{195, 140}, {345, 140}, {495, 140}, {245, 67}, {405, 67}};

// An empty name, which fromInspection sets for a character without a clan, is replaced by the
// localized "none" text before formatting.
std::string clanText(const std::string& clan)
{
    return localization::formatText(localVi[vi::kCharacterClanFormat],
                                    clan.empty() ? localVi[vi::kCharacterClanNone] : clan.c_str());
}

// Levels below 1 are shown as 1, so a reply carrying level 0 reads the same as level 1.
std::string levelText(int32_t level)
{
    return localization::formatText(localVi[vi::kCharacterLevelFormat], std::max(1, level));
}

// Negative values are shown as zero: -5 gives "+0" and 120 gives "+120".
std::string statText(int64_t value) { return "+" + std::to_string(std::max<int64_t>(0, value)); }

// Rewrites a label that setupUi named. A label that was not created, or a node of another type
// under that name, is skipped, so a partly drawn card can still be updated. The refit follows
// setString because it depends on the width of the new text.
void setLabel(cocos2d::Node* panel, const std::string& name, const std::string& text, float maxWidth)
{
    auto* label = dynamic_cast<cocos2d::Label*>(panel->getChildByName(name));
    if (!label)
        return;
    label->setString(text);
    ui::refitWidthAtMost(label, maxWidth);
}

} // namespace

// One hook serves every card. It has to be filled before a card is created: addFriendButton tests
// it during setupUi, and a card built while it is empty gets no friend button later.
CharacterFriendHook& characterFriendHook()
{
    static CharacterFriendHook hook; // functions only: nothing of the engine outlives it
    return hook;
}

// Reduces a reply to what the card shows. Pets outside the battle team are dropped, and those kept
// stay in pet-list order, so a slot must look its pet up by id and not by position.
ArenaCharacterViewData ArenaCharacterDialog::fromInspection(const network::CharacterInspection& inspection)
{
    const network::CharacterProfile& p = inspection.profile;
    ArenaCharacterViewData data;
    data.characterId = p.id;
    data.player = ArenaPlayerViewData(p.arenaRank, p.name, p.level, p.power,
                                      ui::AvatarView::pathFor(p, ui::AvatarStyle::Standard));
    data.player.gender = p.female() ? "female" : "male";
    data.clanName = p.clanId >= 1 ? inspection.clanName : std::string();
    // Clamped before the cast, since a negative count would otherwise wrap to a huge unsigned
    // number: -1 would read 4294967295.
    data.adventureStars = static_cast<uint32_t>(std::max(0, p.sumStarAdventure));
    data.battleTeam = p.formation.battlePetIds;
    for (const network::CharacterPet& pet : p.pets) {
        if (std::find(data.battleTeam.begin(), data.battleTeam.end(), pet.id) != data.battleTeam.end())
            data.pets.push_back(pet);
    }
    data.items = inspection.wornItems;
    const network::CharacterPetStats& s = inspection.squadStats;
    data.stats = {s.hp, s.attack, s.physicalDefense, s.magicDefense, s.speed};
    return data;
}

ArenaCharacterDialog* ArenaCharacterDialog::create(const ArenaCharacterViewData& data)
{
    auto* dialog = new (std::nothrow) ArenaCharacterDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(data));
}

ArenaCharacterDialog::~ArenaCharacterDialog() = default;

// The data is stored before setupUi because the drawing reads _data. _built becomes true at the
// end of setupUi, so a missing background makes this return false and create fail.
bool ArenaCharacterDialog::initialize(const ArenaCharacterViewData& data)
{
    if (!BaseDialog::init())
        return false;
    _data = data;
    setName(kNodeName);
    setupUi();
    return _built;
}

void ArenaCharacterDialog::show(cocos2d::Node* parent, int zOrder)
{
    BaseDialog::show(parent, zOrder);
    if (!_dimLayer)
        return;
    _dimLayer->setName(kBackdropName);
    // Whatever fade the base class started is replaced by one from 0 to 140 in 0.2 seconds, about
    // 55 percent opaque. Without the stop, two fades could set the opacity in the same frame.
    _dimLayer->stopAllActions();
    _dimLayer->setOpacity(0);
    _dimLayer->runAction(cocos2d::FadeTo::create(0.2f, 140));
}

void ArenaCharacterDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_closing)
        return;
    // Set before anything is taken down, so a second dismiss, a tap or an inspection reply
    // arriving during the closing returns early. The waiting overlay and an open pet card are
    // children of this dialog and are closed ahead of it.
    _closing = true;
    ui::clearCharacterInspectionWaiting(this, kWaitingName);
    if (auto* card = dynamic_cast<pet::PetInfoDialog*>(getChildByName(kPetCardName)))
        card->dismiss(nullptr);
    _content->stopAllActions();
    BaseDialog::dismiss(onDismissed);
}

// --- Drawing ---

cocos2d::Sprite* ArenaCharacterDialog::image(const std::string& path, float size, const cocos2d::Vec2& position,
                                             cocos2d::Node* parent, int z)
{
    return arenaSprite(loadTextureSafe(path, "main", nullptr), size, position, parent, z);
}

// Left-aligned and vertically centred on the position. A positive maxWidth shrinks wider text
// evenly: 325 wide in a limit of 260 gives scale 0.8. Zero means no limit. Returns null when no
// label could be made, so callers test it before naming it.
cocos2d::Label* ArenaCharacterDialog::label(const std::string& text, float fontSize, const cocos2d::Vec2& position,
                                            const cocos2d::Color4B& colour, cocos2d::Node* parent, float maxWidth)
{
    cocos2d::Label* l = ui::createGameLabel(text, fontSize);
    if (!l)
        return nullptr;
    l->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    l->setTextColor(colour);
    l->setPosition(position);
    if (maxWidth > 0 && l->getContentSize().width > maxWidth)
        l->setScale(maxWidth / l->getContentSize().width);
    parent->addChild(l, 4);
    return l;
}

cocos2d::Node* ArenaCharacterDialog::button(const std::string& name, const std::string& imageName, float width,
                                            const cocos2d::Vec2& position, std::function<void()> action)
{
    // The action is wrapped so that each button shares the _closing check and the click sound.
    // _panel must exist already, as it becomes the parent.
    cocos2d::MenuItemSprite* item =
        arenaMenuButton(loadTextureSafe(arenaImagePath(imageName), "main", nullptr), kPressedTint, width, position,
                        _panel, 10, [this, action = std::move(action)] {
                            if (_closing)
                                return;
                            audio::AudioService::instance().playUiClick();
                            action();
                        });
    if (item)
        item->setName(name);
    return item;
}

// The loader keeps a raw pointer to this dialog, so it may be called only while the dialog lives.
// It yields null for a texture that cannot be loaded.
ArenaSpriteLoader ArenaCharacterDialog::spriteLoader()
{
    return [this](const std::string& path) -> cocos2d::Sprite* {
        cocos2d::Texture2D* texture = loadTextureSafe(path, "main", nullptr);
        return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    };
}

// Draws the card once. The background is loaded first, and without it nothing is built: _panel
// stays null and _built false. Node names given here are looked up again by applyInspection, so
// renaming one there or here alone silently stops its updates.
void ArenaCharacterDialog::setupUi()
{
    cocos2d::Texture2D* background = loadTextureSafe(arenaImagePath("img7015"), "main", nullptr);
    if (!background)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    // The divisors are the 640 by 550 panel plus 32 on each axis. A safe width of 720 gives 672 /
    // 672 = 1, a width of 552 gives 504 / 672 = 0.75; the card is never enlarged past 1.
    const float scale =
        std::min({1.f, (viewport.safe.size.width - 48.f) / 672.f, (viewport.safe.size.height - 40.f) / 582.f});
    _panel = arenaPanel(kPanelName, kArenaCharacterPanelSize, scale, 0, _content);
    if (auto* slice = arenaNineSlice(background, 24, 24, 24, 24, kArenaCharacterPanelSize)) {
        slice->setName("arena-character-background");
        slice->setPosition(cocos2d::Vec2(320, 275));
        _panel->addChild(slice);
    }
    if (ui::AvatarView* avatar =
            ui::AvatarView::create(_data.player.avatar, kAvatarWidth, ui::AvatarView::SpriteLoader())) {
        avatar->setName("arena-character-avatar");
        avatar->setPosition(cocos2d::Vec2(91, 469));
        _panel->addChild(avatar, 2);
    }
    if (auto* name = label(_data.player.name, 26, {166, 507}, kWhite, _panel, kNameWidth))
        name->setName("arena-character-name");
    if (auto* clan = label(clanText(_data.clanName), 23, {166, 470}, kWhite, _panel, kNameWidth))
        clan->setName("arena-character-guild-name");
    if (auto* level = label(levelText(_data.player.level), 23, {166, 435}, kWhite, _panel, 0))
        level->setName("arena-character-level");
    button("arena-character-close", "img1356", 64, {623, 539}, [this] { dismiss(nullptr); });
    button("arena-character-guild", "img6632", 70, {465, 473}, [this] { previewAction(); });
    addFriendButton();

    label(localVi[vi::kCharacterRankCaption], 24, {166, 395}, kGold, _panel, 0);
    if (cocos2d::Node* rank = createArenaRankNumber(_data.player.rank, 34, {340, 395}, _panel)) {
        rank->setName("arena-character-rank");
        rank->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    }
    label(localVi[vi::kArenaPowerCaption], 24, {166, 353}, kGold, _panel, 0);
    if (ui::KernalNumber* power =
            ui::KernalNumber::create(kPowerDigits, std::to_string(std::max<int64_t>(0, _data.player.power)), 30)) {
        power->setName("arena-character-power");
        power->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
        power->setPosition(cocos2d::Vec2(340, 353));
        // Starting at x 340 with at most 260 of width, the number ends by 600 and stays inside the
        // 640 wide panel.
        if (power->getContentSize().width > kPowerWidth)
            power->setScale(kPowerWidth / power->getContentSize().width);
        _panel->addChild(power, 4);
    }
    label(localVi[vi::kCharacterStarsCaption], 24, {166, 311}, kGold, _panel, 0);
    if (auto* stars = label(std::to_string(_data.adventureStars), 24, {365, 311}, kWhite, _panel, 0))
        stars->setName("arena-character-dungeon-stars");
    // Slots are 92 wide at x 54, 164, 274, 384 and 494. applyInspection repeats these numbers, so
    // both calls must change together.
    addFormation(_data.battleTeam, 92, 54, 110, 190, kSlotPrefix);
    label(localVi[vi::kCharacterSquadCaption], 23, {30, 102}, kGold, _panel, 0);
    for (int i = 0; i < 5; ++i) {
        image(arenaImagePath(kStatIcons[i]), 26, kStatIconAt[i], _panel, 2);
        if (auto* stat = label(statText(_data.stats[static_cast<size_t>(i)]), 21, kStatIconAt[i] + cocos2d::Vec2(19, 0),
                               kStatGreen, _panel, kStatWidth))
            stat->setName("arena-character-stat-" + std::to_string(i));
    }

    arenaOnBackKey(this, [this] { closeTopLayer(); });
    _built = true;
}

// Closes one layer per key press, topmost first. The skill popup is tested before the pet card,
// and the card decides itself which of its own overlays goes next.
void ArenaCharacterDialog::closeTopLayer()
{
    if (pet::PetSkillInfoDialog::isOpen(this)) {
        pet::PetSkillInfoDialog::close(this);
        return;
    }
    if (auto* card = dynamic_cast<pet::PetInfoDialog*>(getChildByName(kPetCardName))) {
        card->dismissTopOverlay();
        return;
    }
    dismiss(nullptr);
}

void ArenaCharacterDialog::previewAction()
{
    // The debounce keeps quick repeated taps from stacking notifications.
    if (_closing || !checkClickDebounce(0.3f))
        return;
    ui::GameNotification::show(this, localVi[vi::kFeatureInProgress]);
}

// --- Team slots and the pet card ---

void ArenaCharacterDialog::addFormation(const std::vector<int64_t>& ids, float slotSize, float firstX, float stepX,
                                        float y, const std::string& namePrefix)
{
    // Draws five slots whatever the number of ids: a short list is padded with 0 and ids past the
    // fifth are ignored. An id without a matching pet in _data.pets also gets the empty-slot image
    // and no touch handling.
    for (size_t i = 0; i < 5; ++i) {
        auto* slot = cocos2d::ui::Layout::create();
        slot->setName(namePrefix + "-" + std::to_string(i));
        slot->setContentSize(cocos2d::Size(116, 116));
        slot->setScale(slotSize / 116.f);
        slot->setPosition(cocos2d::Vec2(firstX + static_cast<float>(i) * stepX, y));
        _panel->addChild(slot, 5);
        const int64_t id = i < ids.size() ? ids[i] : 0;
        // The id > 0 test keeps the padding value 0 from matching a pet whose id was left at 0.
        const auto pet = std::find_if(_data.pets.begin(), _data.pets.end(),
                                      [id](const network::CharacterPet& p) { return id > 0 && p.id == id; });
        if (pet == _data.pets.end()) {
            image(arenaImagePath("img7902"), 116, {58, 58}, slot, 0);
            continue;
        }
        if (ui::CollectionSlotVisual* visual = ui::addPetRosterCardVisual(slot, *pet, spriteLoader(), false, ""))
            visual->ensurePetRankEffect(ui::PetFrameLayout::Roster);
        slot->setTouchEnabled(true);
        slot->setSwallowTouches(true);
        // The listener owns a copy of the pet because applyInspection replaces _data.pets, which
        // would leave a reference or iterator dangling.
        slot->addClickEventListener([this, copy = *pet](cocos2d::Ref*) { showPetInfo(copy); });
    }
}

// Opens the pet card from fresh data. Preview data has no character to ask for and opens the given
// pet at once. Otherwise _inspecting admits one request at a time, and an open pet card blocks
// another.
void ArenaCharacterDialog::showPetInfo(const network::CharacterPet& pet)
{
    if (_closing || _inspecting || getChildByName(kPetCardName))
        return;
    if (_data.characterId <= 0) {
        openPetInfo(pet);
        return;
    }
    _inspecting = true;
    ui::showCharacterInspectionWaiting(this, kWaitingName);
    memory::SafeRef<ArenaCharacterDialog> self(this);
    const int64_t petId = pet.id;
    network::GameApiClient::instance().inspectCharacter(
        _data.characterId,
        [self, petId](bool ok, const network::CharacterInspection& reply, const network::ApiError& error) {
            ArenaCharacterDialog* dialog = self.get();
            // The flag and the overlay are cleared before the checks below, so a failed reply does
            // not leave the slots blocked.
            dialog->_inspecting = false;
            ui::clearCharacterInspectionWaiting(dialog, kWaitingName);
            if (dialog->_closing || !dialog->isRunning() || !dialog->getParent())
                return;
            if (!ok) {
                ui::GameNotification::show(dialog, error.displayMessage());
                return;
            }
            dialog->applyInspection(reply);
            const auto& pets = dialog->_data.pets;
            // The pet is searched again in the new data. If it has left the battle team meanwhile,
            // the card is updated but no pet card opens.
            const auto found = std::find_if(pets.begin(), pets.end(),
                                            [petId](const network::CharacterPet& p) { return p.id == petId; });
            if (found != pets.end())
                dialog->openPetInfo(network::CharacterPet(*found));
        },
        true);
}

void ArenaCharacterDialog::openPetInfo(const network::CharacterPet& pet)
{
    if (_closing || getChildByName(kPetCardName))
        return;
    audio::AudioService::instance().playUiClick();
    pet::PetInfoViewData view;
    view.pet = pet;
    // Items of the whole character are filtered by petId, so the pet card receives just what this
    // pet wears.
    for (const network::CharacterInventoryItem& item : _data.items) {
        if (item.petId == pet.id)
            view.items.push_back(item);
    }
    if (pet::PetInfoDialog* card = pet::PetInfoDialog::create(view, pet::PetInfoDialogOptions()))
        card->show(this, kPetCardZ);
}

void ArenaCharacterDialog::applyInspection(const network::CharacterInspection& inspection)
{
    ArenaCharacterViewData next = fromInspection(inspection);
    // The rank already shown is carried over before _data is replaced; the rank number is not
    // redrawn below, so data and display stay in agreement.
    next.player.rank = _data.player.rank;
    _data = std::move(next);
    if (!_panel)
        return;
    if (auto* avatar = dynamic_cast<cocos2d::Sprite*>(_panel->getChildByName("arena-character-avatar"))) {
        cocos2d::Texture2D* texture =
            loadTextureSafe(ui::AvatarView::canonicalPath(_data.player.avatar), "main", nullptr);
        if (texture && texture->getContentSize().width > 0) {
            const cocos2d::Size size = texture->getContentSize();
            avatar->setTexture(texture);
            // setTexture leaves the old texture rect in place, so the rect must follow the new
            // size. The scale then restores the width: a 208 wide image gets 104 / 208 = 0.5. If
            // loading fails, the previous avatar stays.
            avatar->setTextureRect(cocos2d::Rect(0, 0, size.width, size.height));
            avatar->setScale(kAvatarWidth / size.width);
        }
    }
    setLabel(_panel, "arena-character-name", _data.player.name, kNameWidth);
    setLabel(_panel, "arena-character-guild-name", clanText(_data.clanName), kNameWidth);
    setLabel(_panel, "arena-character-level", levelText(_data.player.level), 0);
    setLabel(_panel, "arena-character-dungeon-stars", std::to_string(_data.adventureStars), 0);
    for (size_t i = 0; i < 5; ++i)
        setLabel(_panel, "arena-character-stat-" + std::to_string(i), statText(_data.stats[i]), kStatWidth);
    if (auto* power = dynamic_cast<ui::KernalNumber*>(_panel->getChildByName("arena-character-power"))) {
        power->setValue(std::to_string(std::max<int64_t>(0, _data.player.power)));
        ui::refitWidthAtMost(power, kPowerWidth);
    }
    // The old slots go first, since addFormation creates new nodes under the same names and would
    // otherwise stack them.
    for (int i = 0; i < 5; ++i) {
        if (cocos2d::Node* slot = _panel->getChildByName(std::string(kSlotPrefix) + "-" + std::to_string(i)))
            slot->removeFromParent();
    }
    addFormation(_data.battleTeam, 92, 54, 110, 190, kSlotPrefix);
}

// --- Friend button ---

void ArenaCharacterDialog::addFriendButton()
{
    // No button for preview data or for the player's own character.
    if (_data.characterId <= 0 || _data.characterId == network::GameApiClient::instance().session().profile.id)
        return;
    if (characterFriendHook().empty())
        return;
    _friendButton = cocos2d::ui::Button::create();
    _friendButton->setName(kFriendButtonName);
    // Must be off before the size is set, or the button would take its size from its own image
    // instead of 70 by 70.
    _friendButton->ignoreContentAdaptWithSize(false);
    _friendButton->setContentSize(cocos2d::Size(70, 70));
    _friendButton->setSwallowTouches(true);
    // Hidden and disabled until lookUpFriend brings a row; when the lookup finds none, the button
    // stays that way.
    _friendButton->setEnabled(false);
    _friendButton->setVisible(false);
    _friendButton->setPosition(cocos2d::Vec2(555, 473));
    _friendButton->addClickEventListener([this](cocos2d::Ref*) { tapFriend(); });
    _panel->addChild(_friendButton, 10);
    image(arenaImagePath("img6631"), 70, {35, 35}, _friendButton, 2);
    // Deferred because setupUi runs before the dialog is on the scene. A node's timers are paused
    // until it enters, so the lookup starts when its isRunning test can pass.
    scheduleOnce([this](float) { lookUpFriend(); }, 0.f, kFriendStateKey);
}

void ArenaCharacterDialog::lookUpFriend()
{
    const CharacterFriendHook& hook = characterFriendHook();
    if (!isRunning() || hook.empty())
        return;
    memory::SafeRef<ArenaCharacterDialog> self(this);
    hook.lookup(this, _data.characterId,
                [self](const CharacterFriendHook::Session& session, const CharacterFriendRow& row) {
                    ArenaCharacterDialog* dialog = self.get();
                    if (!dialog->isRunning())
                        return;
                    // The session is kept along with the row because tapFriend hands it back to
                    // confirm; until it is set, taps do nothing.
                    dialog->_friendSession = session;
                    dialog->_friendRow = row;
                    dialog->refreshFriendButton();
                });
}

// A friend hides the button, a pending request shows it disabled with two stacked images, and
// otherwise it is enabled. The images of the previous state are removed first so that they do not
// pile up.
void ArenaCharacterDialog::refreshFriendButton()
{
    if (!_friendButton)
        return;
    _friendButton->setVisible(!_friendRow.isFriend);
    _friendButton->setEnabled(!_friendRow.isFriend && !_friendRow.requested);
    _friendButton->removeAllChildren();
    if (_friendRow.requested) {
        image(arenaImagePath("img10990"), 70, {35, 35}, _friendButton, 2);
        image(arenaImagePath("img9976"), 62, {35, 35}, _friendButton, 3);
    } else {
        image(arenaImagePath("img6631"), 70, {35, 35}, _friendButton, 2);
    }
}

void ArenaCharacterDialog::tapFriend()
{
    const CharacterFriendHook& hook = characterFriendHook();
    if (!isRunning() || _closing || !_friendSession || hook.empty())
        return;
    audio::AudioService::instance().playUiClick();
    memory::SafeRef<ArenaCharacterDialog> self(this);
    hook.confirm(this, _friendSession, _friendRow, spriteLoader(), [self](const CharacterFriendRow* row) {
        ArenaCharacterDialog* dialog = self.get();
        if (!dialog->isRunning())
            return;
        // A null row leaves the last known one in place, and the button is redrawn from that.
        if (row)
            dialog->_friendRow = *row;
        dialog->refreshFriendButton();
    });
}

} // namespace qarn::arena
