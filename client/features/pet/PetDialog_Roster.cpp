// The roster strip: counter, storage, exchange and handbook buttons, the cards in roster order with
// empty slots up to the capacity, the selection frame and the animated frames of the cards in view.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/PetRosterOrder.h"
#include "animation/PetStarFrameEffect.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "features/pet/PetDialog.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DeferredCascade.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;
// Cards are square, and the empty slot image is stretched to the same size.
constexpr float kCardSize = 116;
// The distance between card centres, which leaves a gap of 132 - 116 = 16. The selection frame
// uses it as its size too.
constexpr float kCardPitch = 132;
// Has to stay half of kCardSize: it gives the centre inside a card and the distance from that
// centre to its edges.
constexpr float kHalfCard = 58;
// How far outside the view a card still counts as visible, so its frame is ready before the card
// scrolls in.
constexpr float kFrameMargin = 46.2f;

} // namespace

// Creates the lasting controls around the strip. The counter starts empty and the scroll view
// without cards; renderRoster fills both.
void PetDialog::buildRoster()
{
    capacityLabel = addLabel(content, "", 32, cocos2d::Vec2(-524.5f, -248), cocos2d::Color4B::WHITE);
    if (capacityLabel)
        capacityLabel->enableOutline(cocos2d::Color4B(80, 45, 25, 230), 1);
    if (cocos2d::MenuItemSprite* storage = createImageButton(
            imagePath("img7367"), 112, cocos2d::Vec2(-522.5f, -310), [this] { showStorageExpansionConfirmation(); },
            content)) {
        storage->setName("pet-storage-expand");
        if (cocos2d::Sprite* caption = createSprite(imagePath("img90087"))) {
            const cocos2d::Size size = storage->getContentSize();
            ui::fitWidth(caption, 0.82f * size.width);
            caption->setPosition(size.width / 2, size.height / 2);
            storage->addChild(caption, 2);
        }
    }
    rosterView = cocos2d::ui::ScrollView::create();
    if (rosterView) {
        rosterView->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
        rosterView->setContentSize(cocos2d::Size(796, 136));
        // With the anchor at zero the position is the lower left corner, so the view covers x
        // -443.5 to 352.5 and y -353 to -217.
        rosterView->setAnchorPoint(cocos2d::Vec2::ZERO);
        rosterView->setPosition(cocos2d::Vec2(-443.5f, -353));
        rosterView->setBounceEnabled(true);
        rosterView->setInertiaScrollEnabled(true);
        rosterView->setScrollBarEnabled(false);
        rosterView->setClippingEnabled(true);
        rosterView->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
            using Type = cocos2d::ui::ScrollView::EventType;
            // These are the events in which the strip has moved, so the set of cards in view may
            // have changed.
            if (type == Type::SCROLL_TO_LEFT || type == Type::SCROLL_TO_RIGHT || type == Type::SCROLLING ||
                type == Type::CONTAINER_MOVED)
                refreshVisibleRosterStarFrames();
        });
        content->addChild(rosterView, 3);
    }
    if (auto* exchange = createImageButton(
            imagePath("img7320"), 116, cocos2d::Vec2(455.5f, -282.5f), [this] { openExchange(); }, content))
        exchange->setName("pet-exchange-open");
    if (auto* handbook = createImageButton(
            imagePath("img7319"), 116, cocos2d::Vec2(592.5f, -282.5f), [this] { openHandbook(); }, content))
        handbook->setName("pet-handbook-open");
}

// A missing callback is treated like a switched-off feature and is checked before the level, so
// the unlock text appears only when the exchange could really be opened later.
void PetDialog::openExchange()
{
    const server::ServerFeatureAccess access =
        server::ServerCatalogStorage::instance().featureAccess("pet_exchange", profile.level, 6, true, true);
    if (!access.implemented || !access.enabled || !openExchangeCallback) {
        showError(localization::localVi[vi::kFeatureInProgress]);
        return;
    }
    if (access.levelReached) {
        openExchangeCallback();
        return;
    }
    showError(!access.message.empty() ? access.message
                                      : formatInt(localization::localVi[vi::kPetExchangeUnlock], access.unlockLevel));
}

void PetDialog::openHandbook()
{
    if (openHandbookCallback)
        openHandbookCallback();
    else
        showError(localization::localVi[vi::kFeatureInProgress]);
}

// Builds every card anew from the profile but keeps the scroll position, so an update does not
// throw the player back to the start.
void PetDialog::renderRoster()
{
    if (!rosterView)
        return;
    // A scroll still gliding would otherwise go on moving the container after its position is
    // restored below.
    rosterView->stopAutoScroll();
    const float rememberedX = rosterView->getInnerContainerPosition().x;
    if (capacityLabel)
        capacityLabel->setString(std::to_string(profile.pets.size()) + "/" + std::to_string(profile.maxPet));
    // The records of the old cards are dropped before the cards themselves. The marker is a child
    // of a card and goes with it, so its pointer is cleared or refreshRosterSelection would use a
    // removed node.
    rosterStarFrames.clear();
    rosterCards.clear();
    selectionMarker = nullptr;
    rosterView->removeAllChildren();

    // The sorted order decides which pet gets which place. When there are more pets than maxPet,
    // the last ones in this order get no card; a negative maxPet counts as zero.
    const auto pets = sortedRosterPets(profile);
    // Every pet within the capacity keeps its card; empty slots stop at the storage's most.
    const int slots = std::min(std::max(0, profile.maxPet),
                               std::max(kMostRosterSlots, static_cast<int>(std::min<size_t>(pets.size(), INT32_MAX))));
    const cocos2d::Size view = rosterView->getContentSize();
    // Ten slots need 10 * 132 + 10 = 1330. Five need only 670, so the view's own 796 is used and
    // there is nothing to scroll.
    const float innerWidth = std::max(view.width, slots * kCardPitch + 10);
    rosterView->setInnerContainerSize(cocos2d::Size(innerWidth, view.height));
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    // Each card added to a cascading strip walks the cards before it: cascade once at the end.
    std::optional<ui::DeferredCascade> once(std::in_place, rosterView);
    for (int i = 0; i < slots; ++i) {
        auto* card = cocos2d::ui::Layout::create();
        card->setContentSize(cocos2d::Size(kCardSize, kCardSize));
        card->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // The first centre at 63 leaves 63 - 58 = 5 free before the first card.
        card->setPosition(cocos2d::Vec2(63 + kCardPitch * i, 68));
        rosterView->addChild(card, 1);
        if (i < static_cast<int>(pets.size())) {
            const network::CharacterPet& pet = *pets[i];
            // The listener keeps the id, not the pet, because the reference leads into a profile
            // that may be replaced.
            const int64_t id = pet.id;
            rosterCards[id] = card;
            card->setTouchEnabled(true);
            card->setSwallowTouches(true);
            card->addClickEventListener([this, id](cocos2d::Ref*) {
                audio::AudioService::instance().playUiClick();
                selectPet(id);
            });
            ui::addPetRosterCardVisual(card, pet, loader, true, pet.iconPet);
            // Only what choosing the animated frame needs is stored. The frame itself is created
            // later, when the card is in view.
            RosterStarFrameView entry;
            entry.card = card;
            entry.rankId = ui::rewardRankId(pet.rank, pet.rankId);
            entry.titleLevel = pet.info.thangTuoc;
            rosterStarFrames.push_back(entry);
        } else if (cocos2d::Sprite* empty = createSprite(imagePath("img2064"))) {
            ui::stretch(empty, kCardSize, kCardSize);
            empty->setPosition(kHalfCard, kHalfCard);
            card->addChild(empty);
        }
    }
    // Ended here and not at the end of the function, so the cascade is done before the position
    // and the frames are set.
    once.reset();
    // Keeps the offset between the strip's two ends. With 1330 inside 796 the range is -534 to 0,
    // so -700 remembered from a longer strip becomes -534, and a positive value from a bounce
    // becomes 0.
    const float x = std::max(std::min(0.f, view.width - innerWidth), std::min(0.f, rememberedX));
    rosterView->setInnerContainerPosition(cocos2d::Vec2(x, 0));
    refreshRosterSelection();
    // Comes after the position is restored, because visibility is worked out from it.
    refreshVisibleRosterStarFrames();
}

// Moves the frame by removing the old one and adding a new one to the selected card, where it
// scrolls along. A selected pet without a card leaves no frame at all.
void PetDialog::refreshRosterSelection()
{
    if (selectionMarker) {
        selectionMarker->removeFromParent();
        selectionMarker = nullptr;
    }
    const auto card = rosterCards.find(selectedPetId);
    if (card == rosterCards.end())
        return;
    selectionMarker = createSprite(imagePath("img2066"));
    if (!selectionMarker)
        return;
    // At 132 on a card of 116 the frame extends 8 beyond each side.
    ui::stretch(selectionMarker, kCardPitch, kCardPitch);
    selectionMarker->setPosition(kHalfCard, kHalfCard);
    card->second->addChild(selectionMarker, 7);
}

// Keeps animated frames only on the cards in or near the view, so a long roster does not animate
// them all. Runs on each scroll event, so cards whose state has not changed must cost little.
void PetDialog::refreshVisibleRosterStarFrames()
{
    if (!rosterView)
        return;
    const float innerX = rosterView->getInnerContainerPosition().x;
    const float viewWidth = rosterView->getContentSize().width;
    for (RosterStarFrameView& entry : rosterStarFrames) {
        if (!entry.card)
            continue;
        const float x = entry.card->getPositionX() + innerX;
        // The first card has its centre at 63. Scrolled by -150 its right edge is at 63 - 150 + 58
        // = -29, still inside the margin of -46.2; scrolled by -200 it is at -79 and the card is
        // hidden.
        const bool visible = x + kHalfCard >= -kFrameMargin && x - kHalfCard <= viewWidth + kFrameMargin;
        entry.card->setVisible(visible);
        // A frame is created only when the card has none yet and its rank and title level have an
        // animation.
        if (visible && !entry.frameEffect &&
            PetStarFrameEffect::animationPathForPet(entry.rankId, entry.titleLevel) != nullptr) {
            if (auto* slot = dynamic_cast<ui::CollectionSlotVisual*>(entry.card->getChildByName("collection-slot")))
                entry.frameEffect = slot->ensurePetRankEffect(ui::PetFrameLayout::Roster);
        } else if (!visible && entry.frameEffect) {
            // The pointer is cleared along with the removal, so the frame is created again when
            // the card returns.
            entry.frameEffect->removeFromParent();
            entry.frameEffect = nullptr;
        }
    }
}

} // namespace qarn::pet
