/*
 * Shows the leader of one of three ranks with name, clan, power, character and pets, and below
 * them the player's own rank and the chests counted for the shown rank. In live mode onEnter()
 * starts two chains: loadLeaders() leads through loadSelected() to an inspection reply, and
 * loadChests() repeats on a timer. Their replies fill _leaders, _inspection and _chests, and
 * rebuild() or refreshFooter() draws from these and _rank, so state is set first and drawn
 * afterwards. Outside live mode nothing is requested, and the arena and shop buttons show a
 * notice. Replies that arrive once _closing is set no longer change what is shown.
 */
#include "features/arena/ArenaMonumentPreviewDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetHandbook.h"
#include "animation/PetRigScreen.h"
#include "cocostudio/CCArmature.h"
#include "core/SafeRef.h"
#include "core/WeakCallback.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaDialog.h"
#include "features/arena/ArenaDialogDrawing.h"
#include "features/arena/ArenaItemTemplates.h"
#include "features/arena/ArenaMonumentChestDialog.h"
#include "features/pet-details/PetInfoDialog.h"
#include "features/shop/ShopDialog.h"
#include "lobby/ArenaPodium.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/RewardNotification.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"

namespace qarn::arena {

namespace {

using localization::localVi;
namespace vi = localization::vi;

const cocos2d::Color4B kBrown(111, 74, 48, 255);
const cocos2d::Color4B kNameColour(145, 63, 22, 255);

} // namespace

ArenaMonumentPreviewDialog* ArenaMonumentPreviewDialog::createLive(int rank) { return create(rank, nullptr, true); }

ArenaMonumentPreviewDialog* ArenaMonumentPreviewDialog::create(int rank, TextureLoader textureLoader, bool live)
{
    auto* dialog = new (std::nothrow) ArenaMonumentPreviewDialog();
    if (!dialog || !dialog->initialize(rank, std::move(textureLoader), live)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool ArenaMonumentPreviewDialog::initialize(int rank, TextureLoader textureLoader, bool live)
{
    if (!BaseDialog::init())
        return false;
    // Ranks outside 1 to 3 are pulled to the nearest one, so 0 becomes 1 and 7 becomes 3; the wrap
    // in changeRank() counts on this range.
    _rank = std::clamp(rank, 1, 3);
    _textureLoader = std::move(textureLoader);
    _live = live;
    if (live)
        _profile = network::GameApiClient::instance().session().profile;
    setName(kNodeName);
    // setupUi() draws at once through rebuild(), so the rank and the loader must be in place by
    // now.
    setupUi();
    return true;
}

ArenaMonumentPreviewDialog::~ArenaMonumentPreviewDialog() = default;

void ArenaMonumentPreviewDialog::setupUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    _root = cocos2d::Node::create();
    _root->setName("monument-root");
    _root->setPosition(viewport.safeCenter - viewport.visible.origin);
    // Fits the 1080 by 650 design into the usable area less margins of 36 and 30, without
    // enlarging it: 900 by 500 gives min(1, 0.8, 0.72) = 0.72. The floor of 0.1 keeps the scale
    // positive when the area is smaller than the margins.
    _root->setScale(std::max(
        0.1f, std::min({1.f, (viewport.safe.size.width - 36.f) / 1080.f, (viewport.safe.size.height - 30.f) / 650.f})));
    _content->addChild(_root);
    rebuild();
    arenaOnBackKey(this, [this] {
        // The shop has no back key of its own: it closes first.
        if (auto* honorShop = dynamic_cast<shop::ShopDialog*>(getChildByName(kShopName)))
            honorShop->dismiss();
        else
            dismiss(nullptr);
    });
}

void ArenaMonumentPreviewDialog::onEnter()
{
    BaseDialog::onEnter();
    // Runs each time the dialog enters the scene, so entering again loads leaders and chests anew.
    startLive();
}

void ArenaMonumentPreviewDialog::startLive()
{
    if (!_live)
        return;
    loadLeaders();
    loadChests();
    // The timer first fires after kRefreshSeconds, hence the direct loadChests() above. Its fixed
    // key keeps a second onEnter() from adding another timer.
    schedule(
        [this](float) {
            if (!_closing)
                loadChests();
        },
        kRefreshSeconds, kRefreshKey);
}

void ArenaMonumentPreviewDialog::dismiss(const std::function<void()>& onDismissed)
{
    _closing = true;
    ++_selectionSerial; // a pending inspection reply is dropped
    BaseDialog::dismiss(onDismissed);
}

void ArenaMonumentPreviewDialog::toast(const std::string& text) { ui::GameNotification::show(this, text); }

// --- Requests ---

void ArenaMonumentPreviewDialog::loadLeaders()
{
    network::GameApiClient::instance().getArenaMonuments(
        _profile.accountId,
        memory::makeWeakCallback(this,
                                 [this](bool ok, const network::ArenaState& state, const network::ApiError& error) {
                                     if (_closing)
                                         return;
                                     if (!ok) {
                                         toast(error.displayMessage());
                                         return;
                                     }
                                     // Only the leaders are taken from this reply; the chests and
                                     // the own rank come from loadChests(). After a failure the
                                     // old list stays and no inspection is started.
                                     _leaders = state.leaders;
                                     loadSelected();
                                 }));
}

void ArenaMonumentPreviewDialog::loadSelected()
{
    _inspectionLoaded = false;
    // Each selection gets a number, and a reply counts only while its number is the latest. If the
    // player goes from rank 1 (serial 5) to rank 2 (serial 6), the late reply for 5 is dropped
    // instead of showing the wrong character. The number rises before the leader check, so this
    // also holds when the new rank has no leader.
    const uint64_t serial = ++_selectionSerial;
    // Draws the new rank at once from _leaders, with power 0 and neither character nor pets,
    // because _inspectionLoaded was just cleared. If the inspection fails, this picture stays.
    rebuild();
    const network::ArenaPlayer* leader = leaderOf(_rank);
    if (!leader)
        return;
    network::GameApiClient::instance().inspectCharacter(
        leader->characterId,
        memory::makeWeakCallback(
            this,
            [this, serial](bool ok, const network::CharacterInspection& inspection, const network::ApiError& error) {
                if (_closing || serial != _selectionSerial)
                    return;
                if (!ok) {
                    toast(error.displayMessage());
                    return;
                }
                _inspection = inspection;
                _inspectionLoaded = true;
                rebuild();
            }),
        true);
}

void ArenaMonumentPreviewDialog::loadChests()
{
    // One load at a time, and none during a claim. A claim does not wait for a load already under
    // way, though; the revision test in the reply covers that case.
    if (_loadingChests || _claiming || _closing)
        return;
    _loadingChests = true;
    // The flag is cleared even when the dialog has left the scene, so that it may ask again.
    memory::SafeRef<ArenaMonumentPreviewDialog> self(this);
    network::GameApiClient::instance().arenaMonumentChests(
        _profile.accountId, 0, 0, false,
        [this, self](bool ok, const network::ArenaMonumentChests& chests, const network::ApiError& error) {
            _loadingChests = false;
            if (!_closing && isRunning()) {
                if (!ok) {
                    toast(error.displayMessage());
                } else if (chests.revision >= _chests.revision) {
                    const bool changed = chests.revision != _chests.revision || chests.ownRank != _chests.ownRank;
                    _chests = chests;
                    _profile = network::GameApiClient::instance().session().profile;
                    if (changed)
                        refreshFooter();
                }
            }
        });
}

void ArenaMonumentPreviewDialog::claimChest()
{
    if (_claiming)
        return;
    _claiming = true;
    // Copied because the arrows can change _rank while the request runs, and the reply must be
    // matched to the rank that was claimed.
    const int claimedRank = _rank;
    memory::SafeRef<ArenaMonumentPreviewDialog> self(this);
    network::GameApiClient::instance().arenaMonumentChests(
        _profile.accountId, claimedRank, _chests.revision, true,
        [this, self, claimedRank](bool ok, const network::ArenaMonumentChests& chests, const network::ApiError& error) {
            // Cleared before any early return: while set, it blocks further claims and chest
            // loads, including the loadChests() at the end of this reply.
            _claiming = false;
            if (_closing || !isRunning())
                return;
            // Looked up when the reply arrives, since the player may have closed the chest dialog
            // in the meantime.
            auto* chestDialog = dynamic_cast<ArenaMonumentChestDialog*>(getChildByName(kChestDialogName));
            if (ok) {
                std::vector<network::AdventureBattleReward> rewards;
                // The announcement shows what the reply lists for the claimed rank, converted
                // field by field into the type RewardNotification takes. Only the first entry with
                // that rank counts; without one the list stays empty and nothing is announced.
                for (const network::ArenaMonumentChestRank& entry : chests.ranks) {
                    if (entry.rank != claimedRank)
                        continue;
                    for (const network::TrialTowerReward& r : entry.rewards) {
                        network::AdventureBattleReward reward;
                        reward.rewardType = r.rewardType;
                        reward.quantity = r.quantity;
                        reward.templateId = r.templateId;
                        reward.itemType = r.itemType;
                        reward.rankId = r.rankId;
                        reward.iconId = r.iconId;
                        reward.name = r.name;
                        reward.iconPath = r.iconPath;
                        // A pet carries its template id in petId as well; other rewards get 0.
                        reward.petId = r.rewardType == "Pet" ? r.templateId : 0;
                        rewards.push_back(std::move(reward));
                    }
                    break;
                }
                auto announce = memory::makeWeakCallback(this, [this, rewards] {
                    if (!_closing && !rewards.empty())
                        ui::RewardNotification::show(this, rewards);
                });
                // A closing chest dialog ignores another dismiss() and would never run its
                // callback, so in that case the rewards are announced directly.
                if (!chestDialog || chestDialog->isClosing()) {
                    announce();
                } else {
                    // The waiting state ends first, since setPending() does nothing once dismiss()
                    // has begun.
                    chestDialog->setPending(false);
                    chestDialog->dismiss(announce);
                }
                _chests = chests;
                _profile = network::GameApiClient::instance().session().profile;
                refreshFooter();
            } else {
                // After a failure the chest dialog stays open and its claim button works again.
                if (chestDialog)
                    chestDialog->setPending(false);
                toast(error.displayMessage());
            }
            // A failure, or a reply with a revision below 1, asks for the chest state again. Such
            // a reply was stored above, so the held revision is then below 1 too and any state
            // from 1 up passes the test in loadChests().
            if (!ok || chests.revision < 1)
                loadChests();
        });
}

// --- Actions ---

void ArenaMonumentPreviewDialog::changeRank(int delta)
{
    // Wraps within 1 to 3. The added 2 is -1 for a count from zero and +3 against negative values:
    // rank 3 with +1 gives 6 % 3 + 1 = 1, and rank 1 with -1 gives 2 % 3 + 1 = 3.
    _rank = (_rank + delta + 2) % 3 + 1;
    if (_live)
        loadSelected();
    else
        rebuild();
}

void ArenaMonumentPreviewDialog::previewAction() { toast(localVi[vi::kFeatureInProgress]); }

void ArenaMonumentPreviewDialog::showChest()
{
    if (!_live) {
        previewAction();
        return;
    }
    // Prevents a second dialog, and also a reopening while the claim of a closed one still waits
    // for its reply.
    if (_claiming || getChildByName(kChestDialogName))
        return;
    const network::ArenaMonumentChestRank* entry = chestRankOf(_rank);
    if (!entry || entry->count < 1)
        return;
    // The chest dialog copies the rewards, so a refresh of _chests does not change what is open.
    // With a null loader it uses the default texture loading.
    if (ArenaMonumentChestDialog* chest = ArenaMonumentChestDialog::create(
            entry->rewards, [this] { claimChest(); }, nullptr))
        chest->show(this, 1100);
}

void ArenaMonumentPreviewDialog::showPet(const network::CharacterPet& pet)
{
    if (_closing || getChildByName(kPetCardName))
        return;
    audio::AudioService::instance().playUiClick();
    pet::PetInfoViewData data;
    data.pet = pet;
    if (_live) {
        // The worn items come in one list for the whole character; the card gets only those whose
        // petId matches this pet.
        for (const network::CharacterInventoryItem& item : _inspection.wornItems) {
            if (item.petId == pet.id)
                data.items.push_back(item);
        }
    }
    if (pet::PetInfoDialog* card = pet::PetInfoDialog::create(data, pet::PetInfoDialogOptions()))
        card->show(this, 1200);
}

void ArenaMonumentPreviewDialog::openArena()
{
    if (!_live) {
        previewAction();
        return;
    }
    if (getChildByName(kArenaName))
        return;
    // Read from the session rather than from _profile, which after the start is renewed only by
    // chest replies.
    const network::CharacterProfile profile = network::GameApiClient::instance().session().profile;
    ArenaDialog* arena = ArenaDialog::create(profile.gender);
    if (!arena)
        return;
    arena->setName(kArenaName);
    arena->setProfile(profile);
    arena->show(this, 1100);
}

void ArenaMonumentPreviewDialog::openShop()
{
    if (!_live) {
        previewAction();
        return;
    }
    if (getChildByName(kShopName))
        return;
    shop::ShopDialog* honorShop =
        shop::ShopDialog::create(network::GameApiClient::instance().session().profile, shop::ShopType::Arena, nullptr);
    if (!honorShop)
        return;
    // The back key handler and the check above find the shop by this name.
    honorShop->setName(kShopName);
    addChild(honorShop, 1100);
    // The shop may still touch itself after its callback: it lives to the end of the frame.
    honorShop->present([honorShop] {
        honorShop->retain();
        honorShop->removeFromParent();
        honorShop->autorelease();
    });
    honorShop->requestShopState();
}

// --- Drawing ---

cocos2d::Texture2D* ArenaMonumentPreviewDialog::texture(const std::string& path)
{
    return _textureLoader ? _textureLoader(path) : loadTextureSafe(path, "main", nullptr);
}

cocos2d::Sprite* ArenaMonumentPreviewDialog::image(cocos2d::Node* parent, const std::string& path,
                                                   const cocos2d::Size& size, int z, bool fit,
                                                   const cocos2d::Vec2& position)
{
    cocos2d::Texture2D* t = texture(path);
    // An empty texture counts as missing, because its size is a divisor below.
    if (!t || t->getContentSize().width <= 0 || t->getContentSize().height <= 0)
        return nullptr;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(t);
    const cocos2d::Size own = sprite->getContentSize();
    // With fit the proportions are kept and part of the box may stay empty; otherwise each axis is
    // scaled on its own. An image of 200 by 100 in a box of 402 by 176 gets 1.76 with fit, or 2.01
    // and 1.76 without.
    if (fit) {
        sprite->setScale(std::min(size.width / own.width, size.height / own.height));
    } else {
        sprite->setScaleX(size.width / own.width);
        sprite->setScaleY(size.height / own.height);
    }
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

void ArenaMonumentPreviewDialog::paper(cocos2d::Node* parent, const std::string& name, const cocos2d::Size& size,
                                       const cocos2d::Vec2& position)
{
    // The insets of 12 keep the corners undistorted while the middle stretches.
    if (auto* slice = arenaNineSlice(texture(arenaImagePath(name)), 12, 12, 12, 12, size)) {
        slice->setPosition(position);
        parent->addChild(slice);
    }
}

cocos2d::Label* ArenaMonumentPreviewDialog::label(const std::string& text, const cocos2d::Color4B& colour, float size,
                                                  const cocos2d::Vec2& position)
{
    cocos2d::Label* l = ui::createGameLabel(text, size);
    if (!l)
        return nullptr;
    // Anchored at the left, so the position is where the text starts and a longer text grows to
    // the right.
    l->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    l->setTextColor(colour);
    l->setPosition(position);
    _root->addChild(l, 5);
    return l;
}

cocos2d::MenuItemSprite* ArenaMonumentPreviewDialog::button(const std::string& name, const cocos2d::Size& size,
                                                            std::function<void()> action, const std::string& caption,
                                                            bool fit, cocos2d::Node* parent,
                                                            const cocos2d::Vec2& position)
{
    cocos2d::Texture2D* t = texture(arenaImagePath(name));
    if (!t || t->getContentSize().width <= 0 || t->getContentSize().height <= 0)
        return nullptr;
    // Without a parent the button goes to the root; refreshFooter() passes the footer, so its
    // chest buttons are removed together with it.
    cocos2d::Node* host = parent ? parent : _root;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(t);
    cocos2d::Sprite* selected = cocos2d::Sprite::createWithTexture(t);
    selected->setColor(cocos2d::Color3B(210, 230, 250));
    auto* item = cocos2d::MenuItemSprite::create(normal, selected, [action = std::move(action)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        action();
    });
    item->setName(name);
    const cocos2d::Size own = item->getContentSize();
    if (fit) {
        item->setScale(std::min(size.width / own.width, size.height / own.height));
    } else {
        item->setScaleX(size.width / own.width);
        item->setScaleY(size.height / own.height);
    }
    item->setPosition(position);
    auto* menu = cocos2d::Menu::create(item, nullptr);
    menu->setPosition(cocos2d::Vec2::ZERO);
    host->addChild(menu, 10);
    if (caption.empty())
        return item;
    if (cocos2d::Texture2D* c = texture(arenaImagePath(caption))) {
        // Each caption image is cropped to its own rectangle, then scaled to stay within the
        // button's width less 14 and a height of 32. For img22028 on a button 164 wide that is
        // min(150 / 124, 32 / 29) = 1.10.
        const cocos2d::Rect rect = caption == "img90095" ? cocos2d::Rect(1, 8, 111, 25) : cocos2d::Rect(2, 3, 124, 29);
        cocos2d::Sprite* text = cocos2d::Sprite::createWithTexture(c, rect);
        text->setScale(std::min((size.width - 14.f) / rect.size.width, 32.f / rect.size.height));
        text->setPosition(position);
        host->addChild(text, 11);
    }
    return item;
}

const network::ArenaPlayer* ArenaMonumentPreviewDialog::leaderOf(int rank) const
{
    const auto found = std::find_if(_leaders.begin(), _leaders.end(),
                                    [rank](const network::ArenaPlayer& p) { return p.rank == rank; });
    // Points into _leaders, so it is valid only until the next leaders reply replaces the list.
    return found == _leaders.end() ? nullptr : &*found;
}

const network::ArenaMonumentChestRank* ArenaMonumentPreviewDialog::chestRankOf(int rank) const
{
    const auto found = std::find_if(_chests.ranks.begin(), _chests.ranks.end(),
                                    [rank](const network::ArenaMonumentChestRank& r) { return r.rank == rank; });
    // Points into _chests and must not be kept past the next stored chest reply.
    return found == _chests.ranks.end() ? nullptr : &*found;
}

void ArenaMonumentPreviewDialog::rebuild()
{
    if (!_root)
        return;
    // The footer is a child of the root and is removed with the rest, so the pointer is cleared
    // first; refreshFooter() then makes a new node instead of using a removed one.
    _footer = nullptr;
    _root->removeAllChildren();
    image(_root, arenaImagePath("img009"), {1080, 650}, 0, false, {0, 0});
    image(_root, arenaImagePath("img22029"), {428, 456}, 1, false, {-298, 72});
    paper(_root, "img7325", {590, 456}, {217, 72});
    paper(_root, "img7325", {1024, 140}, {0, -236});
    cocos2d::Sprite* pedestal = image(_root, arenaImagePath("img1116"), {402, 176}, 2, true, {-298, -67});
    image(_root, arenaPodiumTitleAsset(_rank), {330, 43}, 6, true, {151, 263});

    const network::ArenaPlayer* leader = leaderOf(_rank);
    label(localVi[vi::kMonumentNameCaption], kBrown, 26, {-26, 210});
    // The inspected name comes first, then the one in the leader list, then dots while neither is
    // there.
    const std::string name = _inspectionLoaded ? _inspection.profile.name : leader ? leader->name : "...";
    if (auto* l = label(name, kNameColour, 26, {70, 210}))
        l->setName("monument-name");
    label(localVi[vi::kMonumentClanCaption], kBrown, 26, {-26, 167});
    // The clan is taken from the leader list even after the inspection; an empty name is shown as
    // no clan.
    const std::string clan = leader && !leader->clanName.empty() ? leader->clanName : localVi[vi::kCharacterClanNone];
    if (auto* l = label(clan, kBrown, 26, {94, 167}))
        l->setName("monument-clan");
    label(localVi[vi::kArenaPowerCaption], kBrown, 25, {-26, 124});
    const std::string power = _inspectionLoaded ? std::to_string(_inspection.profile.power) : "0";
    if (ui::KernalNumber* number = ui::KernalNumber::create("/assets/kernal/digit9.bin", power, 39)) {
        number->setName("monument-power");
        number->setPosition(cocos2d::Vec2(124, 124));
        _root->addChild(number, 6);
    }
    if (_inspectionLoaded)
        addPets();
    addCharacter(pedestal);

    button("img10944", {56, 86}, [this] { changeRank(-1); }, "", false, nullptr, {-505, 64});
    button("img1353", {56, 86}, [this] { changeRank(+1); }, "", false, nullptr, {-81, 64});
    button("img7328", {164, 66}, [this] { openArena(); }, "img22028", false, nullptr, {105, -93});
    button("img7328", {164, 66}, [this] { openShop(); }, "img90095", false, nullptr, {337, -93});
    refreshFooter();
    button("img1356", {74, 74}, [this] { dismiss(nullptr); }, "", false, nullptr, {523, 305});
}

void ArenaMonumentPreviewDialog::addPets()
{
    const std::vector<int64_t>& team = _inspection.profile.formation.battlePetIds;
    const size_t handbook = pet::allHandbookPets().size();
    // At most five places, fewer if the handbook has fewer pets. An id of 0, a short team or a pet
    // missing from the profile leaves its place empty, and the others do not move up, since x
    // depends on the index: place 0 is at -24 and place 3 at 294.
    for (size_t i = 0; i < 5 && i < handbook; ++i) {
        if (i >= team.size())
            continue;
        const int64_t id = team[i];
        const auto& pets = _inspection.profile.pets;
        const auto pet = std::find_if(pets.begin(), pets.end(),
                                      [id](const network::CharacterPet& p) { return id != 0 && p.id == id; });
        if (pet == pets.end())
            continue;
        auto* slot = cocos2d::ui::Layout::create();
        slot->setName(kPetSlotPrefix + std::to_string(i));
        slot->setContentSize(cocos2d::Size(116, 116));
        slot->setPosition(cocos2d::Vec2(106.f * static_cast<float>(i) - 24.f, -26.f));
        slot->setScale(0.8f);
        _root->addChild(slot, 5);
        const ui::CollectionSlotVisual::SpriteLoader sprites = [this](const std::string& path) -> cocos2d::Sprite* {
            cocos2d::Texture2D* t = texture(path);
            return t ? cocos2d::Sprite::createWithTexture(t) : nullptr;
        };
        if (ui::CollectionSlotVisual* visual = ui::addPetRosterCardVisual(slot, *pet, sprites, false, ""))
            visual->ensurePetRankEffect(ui::PetFrameLayout::Roster);
        slot->setTouchEnabled(true);
        slot->setSwallowTouches(true);
        // The pet is copied because the next inspection reply replaces the list it was found in.
        slot->addClickEventListener([this, copy = *pet](cocos2d::Ref*) { showPet(copy); });
    }
}

void ArenaMonumentPreviewDialog::addCharacter(cocos2d::Sprite* pedestal)
{
    // Nothing stands on the pedestal before the inspection arrives.
    const network::CharacterProfile& p = _inspection.profile;
    if (!_inspectionLoaded || p.armatureAssetUrl.empty())
        return;
    std::string error;
    cocostudio::Armature* rig =
        animation::LegacyRigLoader::loadAppearanceAsset(p.armatureAssetUrl, p.armatureName, &error);
    if (!rig || !rig->getAnimation())
        return;
    auto* clip = cocos2d::ui::Layout::create();
    clip->setName("monument-character");
    clip->setContentSize(cocos2d::Size(428, 456));
    clip->setClippingEnabled(true);
    // The clipping window covers the panel img22029, centred at (-298, 72): its lower left corner
    // is -298 - 214 = -512 and 72 - 228 = -156. If the panel moves, this has to move with it.
    clip->setPosition(cocos2d::Vec2(-512, -156));
    _root->addChild(clip, 3);
    clip->addChild(rig);
    const float s = pet::arenaMonumentCharacterScale(p.armatureName);
    // Ground height in root coordinates: 48 units of the pedestal image below its centre at -67,
    // scaled with it. A scale of 1 gives -115; without a pedestal the height of the centre is
    // used.
    const float b = pedestal ? -67.f - 48.f * pedestal->getScaleY() : -67.f;
    animation::CharacterRigPresentationOptions options;
    options.rigScreen = pet::PetRigScreen::ArenaMonument;
    options.targetHeight = 310.f * s;
    options.maxSize = cocos2d::Size(350.f * s, 360.f * s);
    options.playbackSpeed = p.armatureAnimationSpeed;
    options.mirror = true;
    // Converts to the window's coordinates: 214 is half its width and 156 undoes its offset, so
    // -115 becomes 41.
    options.groundPoint = cocos2d::Vec2(214.f, 156.f + b);
    // A rig that cannot be presented is taken out again, which leaves the pedestal empty.
    if (!animation::CharacterRigPresentation::presentStanding(rig, options))
        rig->removeFromParent();
}

void ArenaMonumentPreviewDialog::refreshFooter()
{
    if (!_root)
        return;
    // After rebuild() the pointer is null and a new node is made. After a chest reply only the old
    // node's content is replaced, so the character and pets need not be built again.
    if (!_footer) {
        _footer = cocos2d::Node::create();
        _footer->setName(kFooterName);
        _root->addChild(_footer, 5);
    } else {
        _footer->removeAllChildren();
    }
    if (cocos2d::Label* caption = ui::createGameLabel(localVi[vi::kMonumentOwnRankCaption], 26)) {
        caption->setTextColor(kBrown);
        caption->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
        caption->setPosition(cocos2d::Vec2(-450, -236));
        _footer->addChild(caption, 5);
    }
    createArenaRankNumber(_chests.ownRank, 48, {-165, -236}, _footer);
    const network::ArenaMonumentChestRank* entry = chestRankOf(_rank);
    // A missing entry or a negative count draws no chests.
    const int n = entry ? std::max(0, entry->count) : 0;
    for (int i = 0; i < n; ++i) {
        // The row is aligned to the right with the last chest at 413, so three chests stand at
        // 123, 268 and 413. Each opens the same dialog, the one for the shown rank.
        if (cocos2d::MenuItemSprite* chest = button("img90117", {135, 120}, [this] { showChest(); }, "", true, _footer,
                                                    {413.f - 145.f * static_cast<float>(n - i - 1), -236.f}))
            chest->setName("monument-chest-" + std::to_string(i));
    }
}

} // namespace qarn::arena
