// The collection event tab: the explanation, the days left and one card per milestone, from the
// server's event or, until one has arrived, from the built-in sample.
#include <algorithm>

#include "2d/CCLabel.h"
#include "ActivityDialog.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/ActivityCard.h"
#include "ui/GameLabel.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

constexpr float kListWidth = 685.f;
// The list's lower edge is fixed in the content area's coordinates; its upper edge depends on the
// height of the texts above it.
constexpr float kListBottom = -260.5f;
constexpr float kCardWidth = 665.f;
constexpr float kCardHeight = 284.f;
// Distance from one card to the next: the height of 284 plus a gap of 12.
constexpr float kCardPitch = 296.f;
constexpr float kLabelX = -250.5f;

namespace vi = localization::vi;

std::string descriptionOf(const CollectionEventViewData& event)
{
    return event.description.empty() ? localization::localVi[vi::kCollectionEventDescription] : event.description;
}

// An ended event wins over any day count, and a negative count shows as 0. Both branches set the
// colour as well as the text, because setCollectionEventData runs this again on a label that may
// carry the other state.
void styleDaysLabel(Label* label, const CollectionEventViewData& event)
{
    if (event.expired) {
        label->setString(localization::localVi[vi::kCollectionEventEnded]);
        label->setTextColor(Color4B(240, 118, 72, 255));
        return;
    }
    label->setString(localization::formatText(localization::localVi[vi::kCollectionEventDaysLeft],
                                              std::max(0, event.remainingDays)));
    label->setTextColor(Color4B(82, 218, 68, 255));
}

// Turns a requirement or reward slot into the icon type showItemInfo takes. The constructor's last
// argument is true only for a positive template id that is not a pet: 2099 gives true, 0 or a pet
// gives false.
ActivityRewardIcon slotIcon(const std::string& iconPath, std::string quantityText, const std::string& rank,
                            const std::string& name, int32_t templateId, int32_t rankId, bool isPet, int32_t itemType)
{
    ActivityRewardIcon icon(iconPath, std::move(quantityText), rank, name, templateId, rankId,
                            templateId > 0 && !isPet);
    icon.isPet = isPet;
    icon.itemType = itemType;
    return icon;
}

} // namespace

CollectionEventViewData ActivityDialog::buildCollectionEventSampleData()
{
    const char* const icons[] = {"/assets/imgs/19.bin", "/assets/imgs/18.bin", "/assets/imgs/17.bin",
                                 "/assets/imgs/16.bin"};
    const size_t names[] = {vi::kCollectionSampleRankSSS, vi::kCollectionSampleRankSS, vi::kCollectionSampleRankS,
                             vi::kCollectionSampleRankA};
    // The two count arrays line up index by index with icons and names. A braced list with a fifth
    // value would not compile, while a shorter one would be filled up with zeros.
    auto card = [&](const char* id, size_t title, const int32_t (&current)[4], const int32_t (&required)[4],
                    int32_t itemQuantity, int32_t fragmentQuantity) {
        CollectionEventCardData data;
        data.id = id;
        data.title = localization::localVi[title];
        for (size_t i = 0; i < 4; ++i) {
            CollectionRequirementSlotData slot;
            slot.iconPath = icons[i];
            slot.name = localization::localVi[names[i]];
            slot.currentCount = current[i];
            slot.requiredCount = required[i];
            data.requirements.push_back(slot);
        }
        CollectionRewardSlotData item;
        item.templateId = 2099;
        item.itemType = 3;
        item.iconPath = "/assets/icons/2099.bin";
        item.name = localization::localVi[vi::kCollectionSampleItem];
        item.quantity = itemQuantity;
        CollectionRewardSlotData fragment;
        fragment.templateId = 5233200;
        fragment.petId = 52332;
        fragment.itemType = 7;
        fragment.rank = "SSS";
        fragment.rankId = 7;
        fragment.iconPath = "/assets/icons/52332.bin";
        fragment.name = localization::localVi[vi::kCollectionSampleFragment];
        fragment.quantity = fragmentQuantity;
        data.rewards = {item, fragment};
        return data;
    };
    CollectionEventViewData sample;
    sample.description = localization::localVi[vi::kCollectionEventDescription];
    sample.remainingDays = 2;
    sample.expired = false;
    // The third requirement stands at 14 of 15 and the others are met, so this card shows an
    // incomplete state; on the next card all four are met.
    sample.cards.push_back(card("collection_pet_tiers", vi::kCollectionSampleTiersTitle, {2, 8, 14, 20},
                                {2, 8, 15, 20}, 20, 15));
    sample.cards.push_back(card("collection_pet_milestone", vi::kCollectionSampleMilestoneTitle, {1, 5, 10, 15},
                                {1, 5, 10, 15}, 15, 10));
    return sample;
}

// Lays the tab out from the top down: y starts at 224 and drops by the height of each label that
// could be created, then the list takes what is left. switchTab has cleared the old label, list
// and card pointers before this runs.
void ActivityDialog::buildCollectionEventContent()
{
    if (!_contentArea)
        return;
    // The sample is stored like real data, so later visits to the tab reuse it until
    // setCollectionEventData replaces it.
    if (!_hasCollectionEventData) {
        _collectionEvent = buildCollectionEventSampleData();
        _hasCollectionEventData = true;
    }
    float y = 224.f;
    if (Label* intro = ui::createGameLabel(descriptionOf(_collectionEvent), 19)) {
        intro->setName("collection-event-intro");
        intro->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        intro->setPosition(kLabelX, y);
        // Height 0 lets the label grow with its wrapped lines, so the width must be set before the
        // content height is read below.
        intro->setDimensions(659.f, 0.f);
        intro->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
        intro->setTextColor(Color4B(248, 244, 232, 255));
        _contentArea->addChild(intro, 5);
        _collectionEventIntroLabel = intro;
        // An intro 60 high moves y from 224 to 158; a one-line intro still takes at least 24 + 6.
        y -= std::max(24.f, intro->getContentSize().height) + 6.f;
    }
    if (Label* days = ui::createGameLabel("", 19)) {
        days->setName("collection-event-remaining-days");
        days->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        days->setPosition(kLabelX, y);
        styleDaysLabel(days, _collectionEvent);
        _contentArea->addChild(days, 5);
        _collectionEventDaysLabel = days;
        y -= std::max(22.f, days->getContentSize().height) + 10.f;
    }
    // The list never starts above 158. With an intro of 60 and a days label of 22, y ends at 126,
    // which gives a list 386.5 high centred at -67.25.
    const float top = std::min(158.f, y);
    _collectionEventList = createVerticalList("collection-event-list", Size(kListWidth, std::max(1.f, top - kListBottom)),
                                              Vec2(80.f, (top + kListBottom) / 2));
    rebuildCollectionEventCards();
}

// Stores the data whichever tab is open, and touches the nodes only while the collection tab is
// active; otherwise buildCollectionEventContent picks the data up on the next visit.
void ActivityDialog::setCollectionEventData(CollectionEventViewData data)
{
    _collectionEvent = std::move(data);
    _hasCollectionEventData = true;
    if (_activeTab != ActivityTab::CollectionEvent || !_contentArea)
        return;
    if (_collectionEventIntroLabel)
        _collectionEventIntroLabel->setString(descriptionOf(_collectionEvent));
    if (_collectionEventDaysLabel)
        styleDaysLabel(_collectionEventDaysLabel, _collectionEvent);
    rebuildCollectionEventCards();
}

// Brings the cards in line with _collectionEvent, either by updating them in place or by building
// the list anew. Updating keeps the player's scroll position, as only a rebuild jumps to the top.
void ActivityDialog::rebuildCollectionEventCards()
{
    if (!_collectionEventList)
        return;
    const auto& cards = _collectionEvent.cards;
    const size_t n = cards.size();
    // In-place update needs the same number of cards, still sitting in the current list. If a card
    // could not be created last time, the counts differ and the list is rebuilt.
    if (n > 0 && _collectionEventCards.size() == n && _collectionEventCards.front() &&
        _collectionEventCards.front()->getParent() == _collectionEventList->getInnerContainer()) {
        for (size_t i = 0; i < n; ++i)
            if (_collectionEventCards[i])
                _collectionEventCards[i]->updateData(cards[i]);
        return;
    }
    _collectionEventList->removeAllChildren();
    // The vector holds plain pointers to the children just removed, so it has to be emptied along
    // with them.
    _collectionEventCards.clear();
    const Size view = _collectionEventList->getContentSize();
    // Two cards need 2 * 296 + 8 = 600. A shorter result is raised to the visible height, so that
    // a few cards still start at the top.
    const float height = std::max(view.height, static_cast<float>(n) * kCardPitch + 8.f);
    _collectionEventList->setInnerContainerSize(Size(view.width, height));
    auto loader = [this](const std::string& path) { return createSprite(path); };
    // A ready-made quantity label is preferred; without one the number is shown, and a quantity of
    // 0 or less reads as 1.
    auto onReward = [this](const CollectionRewardSlotData& slot) {
        showItemInfo(slotIcon(slot.iconPath,
                              slot.quantityLabel.empty() ? std::to_string(std::max(1, slot.quantity)) : slot.quantityLabel,
                              slot.rank, slot.name, slot.templateId, slot.rankId, slot.isPet, slot.itemType));
    };
    auto onRequirement = [this](const CollectionRequirementSlotData& slot) {
        showItemInfo(slotIcon(slot.iconPath, CollectionEventCardTemplate::formatRequirementProgress(slot), slot.rank,
                              slot.name, slot.templateId, slot.rankId, slot.isPet, slot.itemType));
    };
    for (size_t i = 0; i < n; ++i) {
        auto* card = CollectionEventCardTemplate::create(cards[i], kCardWidth, loader, onReward, onRequirement,
                                                         kCardHeight);
        if (!card)
            continue;
        // Measured from the top by the card's index: at a height of 600 the first two cards get y
        // 450 and 154. A card that could not be created therefore leaves a gap and the later ones
        // keep their places.
        card->setPosition(view.width / 2, height - kCardPitch * static_cast<float>(i + 1) + 146.f);
        _collectionEventList->addChild(card, 1);
        _collectionEventCards.push_back(card);
    }
    // Comes last, once the inner size and the cards are in place.
    _collectionEventList->jumpToTop();
}

} // namespace qarn::activity
