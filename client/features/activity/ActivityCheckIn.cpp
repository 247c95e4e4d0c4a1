// The check-in tab: the month's day grid, today's check-in and paid make-ups with their guards and
// request ids, the focus on a day, and the five streak milestones with their overlay.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <optional>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "renderer/CCTexture2D.h"
#include "ActivityDialog.h"
#include "core/PlayerDataStore.h"
#include "core/audio/AudioService.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DeferredCascade.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

namespace vi = localization::vi;
using CheckInDay = network::DailyActivityState::CheckInDay;

// With these values a cell comes out at (655 - 6 * 5) / 7 = 89.29 points, since the list is 10
// points narrower than the panel.
constexpr int32_t kColumns = 7;
constexpr float kGap = 5.f;
const Size kPanelSize(665.f, 288.06375f);
const Vec2 kPanelCentre(80.f, -11.631882f);
// Cell contents are laid out in a fixed 94-point box, and the whole cell is then scaled to the
// column width, so offsets inside a cell do not depend on kColumns or kGap.
constexpr float kCellBox = 94.f;
// The furthest a touch may move between press and release and still count as a tap on a cell
// rather than a scroll of the list.
constexpr float kTapSlop = 8.f;
// A check-in cycle is one month: the grid draws at most its 31 days.
constexpr size_t kMostCheckInDays = 31;
// Runs parallel to kMilestoneOffsets, and the loop that draws the milestones has a fixed count of
// 5, so all three change together. The days are matched against a milestone record's
// requiredSeconds, which holds a day count for this tab.
const int32_t kMilestoneDays[] = {3, 8, 12, 18, 25};
// Measured from x = 65, where the track picture is centred: the first milestone lands at 65 -
// 280.5 = -215.5.
const float kMilestoneOffsets[] = {-280.5f, -145.5f, -6.5f, 135.5f, 278.5f};

std::string text(size_t key) { return localization::localVi[key]; }


// A reward is drawn only with a positive quantity and an icon path that resolves to something. The
// grid, the milestone dialog and the choice to open that dialog all go by this one test.
bool showable(const network::DailyActivity::Reward& r)
{
    return r.quantity > 0 && !ui::rewardIconPath(r.rewardType, r.iconPath).empty();
}

// The result points into the vector passed in, or is null when nothing in it can be drawn. Copy
// the reward before keeping it longer than that vector, as the cell's touch listener does.
const network::DailyActivity::Reward* firstShowable(const std::vector<network::DailyActivity::Reward>& rewards)
{
    for (const auto& r : rewards)
        if (showable(r))
            return &r;
    return nullptr;
}

// Leaves quantityText unset: the day grid fills it in for anything but a pet, while the milestone
// dialog draws the quantity as a label of its own. A pet is given level 1.
ui::CollectionSlotData slotOf(const network::DailyActivity::Reward& r)
{
    ui::CollectionSlotData data;
    data.templateId = r.templateId;
    data.itemType = r.itemType;
    data.petId = r.petId;
    data.rank = r.rank;
    data.rankId = r.rankId;
    data.isPet = r.rewardType == "Pet";
    data.iconPath = ui::rewardIconPath(r.rewardType, r.iconPath);
    if (data.isPet)
        data.level = 1;
    return data;
}

// Turns a status that blocks a claim into a message; any status other than the two tested falls
// back to the general "none" text.
std::string statusText(const std::string& status)
{
    if (status == "reward_unconfigured")
        return text(vi::kRewardsNotConfigured);
    if (status == "config_invalid")
        return text(vi::kActivityRewardsUpdating);
    return text(vi::kActivityNone);
}

// Accepts null, so callers can pass the result of a failed lookup or cast directly. Cascading is
// switched on so that the captions and price on the button dim along with it.
void setButtonEnabled(MenuItem* item, bool enabled)
{
    if (!item)
        return;
    item->setEnabled(enabled);
    item->setCascadeColorEnabled(true);
    item->setCascadeOpacityEnabled(true);
    item->setOpacity(enabled ? 255 : 135);
    item->setColor(enabled ? Color3B::WHITE : Color3B(155, 155, 155));
}

} // namespace

// The pointer goes into _activityState and is null when no listed day equals today. It must not be
// held across anything that replaces or edits the list of days, so checkInTodayTapped copies the
// day first.
const CheckInDay* ActivityDialog::checkInToday() const
{
    for (const CheckInDay& day : _activityState.checkIn.days)
        if (day.day == _activityState.checkIn.today)
            return &day;
    return nullptr;
}

// Fills _contentArea from _activityState and only adds nodes, never removing earlier content. A
// load error or missing state gives a single status label, the error text taking precedence over
// the loading text; an empty list of days draws nothing at all.
void ActivityDialog::buildCheckInContent()
{
    if (!_contentArea)
        return;
    if (!_activityLoadError.empty() || !_hasActivityState) {
        if (Label* status =
                ui::createGameLabel(_activityLoadError.empty() ? text(vi::kActivityLoading) : _activityLoadError, 20)) {
            status->setPosition(80.f, 70.f);
            _contentArea->addChild(status, 10);
        }
        return;
    }
    const auto& checkIn = _activityState.checkIn;
    if (checkIn.days.empty())
        return;

    const auto claimedDays = std::count_if(checkIn.days.begin(), checkIn.days.end(), [](const auto& d) { return d.claimed; });
    // The value is placed at the caption's measured width so it follows directly after it whatever
    // the language's text length. Both labels sit in one row node, so the 1.1 scale enlarges the
    // caption and the offset together.
    auto counter = [&](const std::string& caption, const std::string& value, const Color4B& colour, float y) {
        Node* row = Node::create();
        row->setPosition(-245.f, y);
        row->setScale(1.1f);
        _contentArea->addChild(row, 5);
        Label* c = ui::createGameLabel(caption, 18);
        Label* v = ui::createGameLabel(value, 19);
        if (!c || !v)
            return;
        c->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        c->setTextColor(Color4B(245, 235, 215, 255));
        row->addChild(c);
        v->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        v->enableBold();
        v->setTextColor(colour);
        v->setPositionX(c->getContentSize().width);
        row->addChild(v);
    };
    counter(text(vi::kCheckInClaimedCount), std::to_string(claimedDays), Color4B(100, 240, 50, 255), 193.f);
    counter(text(vi::kCheckInMakeupsLeft), std::to_string(checkIn.makeupRemainingToday), Color4B::WHITE, 164.4f);

    Menu* buttons = Menu::create();
    buttons->setName("check-in-buttons");
    buttons->setPosition(Vec2::ZERO);
    _contentArea->addChild(buttons, 10);
    // Builds a button through createImageButton, then moves it out of the parent that call gave it
    // into the shared menu. Returns null if the image button could not be made, and the callers
    // then skip its captions.
    auto button = [&](const char* image, const Vec2& position, const char* name, std::function<void()> tap) {
        MenuItem* item = createImageButton(imagePath(image), 0.f, position, std::move(tap), _contentArea);
        if (!item)
            return static_cast<MenuItem*>(nullptr);
        // Into the shared menu, fitted to the button size.
        Node* own = item->getParent();
        // Removing the item drops its parent's reference, which could destroy it before the new
        // menu takes its own. This retain bridges the gap and is balanced by the release after
        // addChild.
        item->retain();
        item->removeFromParent();
        buttons->addChild(item);
        item->release();
        own->removeFromParent();
        ui::stretch(item, 127.6f, 57.2f);
        // updateCheckInButtons finds the buttons, and the two captions of the today button, by
        // these names; a renamed node would silently stop being updated.
        item->setName(name);
        return item;
    };
    if (MenuItem* makeup = button("img7328", Vec2(219.f, 181.f), "check-in-makeup-button", [this] { checkInMakeUp(); })) {
        // Children are placed in the item's own unscaled space, so positions start from its
        // content size and not from the 127.6 by 57.2 it is stretched to. The caption goes 12
        // above the middle and the price 10 below, making two lines.
        const Size s = makeup->getContentSize();
        if (Sprite* caption = createSprite(imagePath("img9901"))) {
            ui::fitWidth(caption, 96.f);
            caption->setPosition(s.width / 2, s.height / 2 + 12.f);
            makeup->addChild(caption, 2);
        }
        Node* price = Node::create();
        price->setName("check-in-makeup-price");
        // A plain Node does not pass colour and opacity on by default. Without these two calls the
        // diamond and the amount would stay bright while the disabled button around them dims.
        price->setCascadeColorEnabled(true);
        price->setCascadeOpacityEnabled(true);
        price->setPosition(s.width / 2, s.height / 2 - 10.f);
        makeup->addChild(price, 3);
        if (Sprite* diamond = createSprite(imagePath("img9407"))) {
            ui::fitWidth(diamond, 34.f);
            diamond->setPosition(-17.f, 0.f);
            price->addChild(diamond);
        }
        // The amount is fixed text and does not come from _activityState.
        if (Label* amount = ui::createGameLabel("50", 24)) {
            amount->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
            amount->setPosition(3.f, 0.f);
            price->addChild(amount);
        }
    }
    if (MenuItem* today = button("img7705", Vec2(351.f, 181.f), "check-in-today-button", [this] { checkInTodayTapped(); })) {
        const Size s = today->getContentSize();
        if (Texture2D* texture = loadTexture(imagePath("img9902"))) {
            // Only a strip 110 wide and 25 high, starting 5 down from the top of the texture, is
            // used as the caption.
            if (Sprite* caption = Sprite::createWithTexture(texture, Rect(0.f, 5.f, 110.f, 25.f))) {
                caption->setName("check-in-today-caption");
                ui::fitWidth(caption, 94.f);
                caption->setPosition(s.width / 2, s.height / 2 + 2.f);
                today->addChild(caption, 2);
            }
        }
        // This label and the picture caption occupy the same place on the button;
        // updateCheckInButtons shows one and hides the other.
        if (Label* claimed = ui::createGameLabel(text(vi::kCheckInClaimed), 20)) {
            claimed->setName("check-in-today-claimed-caption");
            claimed->setPosition(s.width / 2, s.height / 2);
            today->addChild(claimed, 2);
        }
    }
    // Both captions of the today button are still visible at this point and neither button
    // reflects the state yet, so this has to follow the building of the buttons.
    updateCheckInButtons();

    if (Node* panel = createRoundedPanel(kPanelSize.width, kPanelSize.height, 20.f, Color4F(0.68f, 0.48f, 0.31f, 1.f),
                                         Color4F(0.47f, 0.26f, 0.12f, 1.f), 2.f)) {
        panel->setPosition(kPanelCentre);
        _contentArea->addChild(panel, 3);
    }
    if (Texture2D* texture = loadTexture(imagePath("img7014"))) {
        const Size t = texture->getContentSize();
        // Keeps 20-point corners unstretched. The middle is held to at least 1 point, so a texture
        // of 40 points or less does not give a zero or negative inset: 100 wide leaves 60, 30 wide
        // leaves 1.
        const Rect insets(20.f, 20.f, std::max(1.f, t.width - 40.f), std::max(1.f, t.height - 40.f));
        if (auto* sheet = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, t)), insets)) {
            sheet->setContentSize(kPanelSize);
            sheet->setPosition(kPanelCentre);
            sheet->setOpacity(90);
            _contentArea->addChild(sheet, 4);
        }
    }

    const Size listSize(kPanelSize.width - 10.f, kPanelSize.height - 10.f);
    const float cell = (listSize.width - kGap * (kColumns - 1)) / kColumns;
    const int32_t n = static_cast<int32_t>(std::min(checkIn.days.size(), kMostCheckInDays));
    // Division rounded up: 28 days give 34 / 7 = 4 rows, 29 days give 35 / 7 = 5.
    const int32_t rows = (n + kColumns - 1) / kColumns;
    // Five rows need 5 * 89.29 + 4 * 5 = 466.43 points and scroll in the 278.06-point view. Two
    // rows need only 183.57, so the view's height is used instead and the rows still start at its
    // top edge.
    const float innerHeight = std::max(listSize.height, rows * cell + std::max(0, rows - 1) * kGap);
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName("check-in-reward-list");
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(listSize);
    list->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    list->setPosition(kPanelCentre);
    list->setTouchEnabled(true);
    list->setClippingEnabled(true);
    list->setBounceEnabled(false);
    list->setInertiaScrollEnabled(true);
    list->setScrollBarEnabled(false);
    list->setInnerContainerSize(Size(listSize.width, innerHeight));
    _contentArea->addChild(list, 5);
    // Each cell added to a cascading list walks the cells before it: cascade once at the end.
    std::optional<ui::DeferredCascade> once(std::in_place, list);
    for (int32_t i = 0; i < n; ++i) {
        const CheckInDay& day = checkIn.days[static_cast<size_t>(i)];
        const int32_t column = i % kColumns;
        const int32_t row = i / kColumns;
        auto* layout = cocos2d::ui::Layout::create();
        // Named after the day number, not the index, because focusCheckInDay looks the cell up by
        // day.
        layout->setName("check-in-day-" + std::to_string(day.day));
        layout->setContentSize(Size(kCellBox, kCellBox));
        const float scale = cell / kCellBox;
        layout->setScale(scale);
        // Positions are lower left corners with y growing upwards, so rows are counted down from
        // innerHeight. With five rows, index 8 is column 1, row 1: x = 94.29 and y = 466.43 -
        // 89.29 - 94.29 = 282.86.
        layout->setPosition(Vec2(column * (cell + kGap), innerHeight - cell - row * (cell + kGap)));
        // Draws nothing: its scale records the cell's resting scale, which focusCheckInDay reads
        // back because the cell's own scale may be halfway through a pulse.
        Node* base = Node::create();
        base->setName("check-in-base-scale");
        base->setScale(scale);
        layout->addChild(base);
        layout->setTouchEnabled(true);
        // The cell has to hear touches for its item info, yet must let them through to the list,
        // or a drag starting on a cell would not scroll.
        layout->setSwallowTouches(false);
        layout->setPropagateTouchEvents(true);
        const Vec2 centre(kCellBox / 2, kCellBox / 2);
        // A cell has room for one reward, so a day with several shows the first that can be drawn;
        // one with none gets the placeholder below.
        const network::DailyActivity::Reward* reward = firstShowable(day.rewards);
        if (!reward) {
            if (Sprite* back = createSprite(imagePath("img5718"))) {
                ui::stretch(back, 90.f, 90.f);
                back->setPosition(centre);
                back->setColor(day.canClaim ? Color3B(170, 100, 40) : Color3B(140, 70, 170));
                layout->addChild(back, 0);
            }
            if (Sprite* placeholder = createSprite(imagePath("img8411"))) {
                const Size s = placeholder->getContentSize();
                // Scales the longer side to 62 points, so a 124 by 80 picture is halved. The 1.f
                // keeps the division valid for a picture of zero size.
                placeholder->setScale(62.f / std::max({s.width, s.height, 1.f}));
                placeholder->setOpacity(95);
                placeholder->setPosition(centre);
                layout->addChild(placeholder, 1);
            }
            if (Label* waiting = ui::createGameLabel(text(vi::kCheckInWaiting), 12)) {
                waiting->setPosition(47.f, 13.f);
                waiting->enableOutline(Color4B(38, 30, 27, 255), 1);
                layout->addChild(waiting, 6);
            }
        } else {
            ui::CollectionSlotData data = slotOf(*reward);
            if (!data.isPet)
                data.quantityText = std::to_string(reward->quantity);
            ui::addCollectionSlotVisual(layout, data, kCellBox, centre,
                                        [this](const std::string& path) { return createSprite(path); }, 1);
        }
        // Drawn at 7 and 8, above the slot, the placeholder and its waiting text, so a claimed day
        // looks covered whichever of them it holds.
        if (day.claimed) {
            if (Sprite* shade = createSprite(imagePath("img7915"))) {
                ui::stretch(shade, 90.f, 90.f);
                shade->setOpacity(205);
                shade->setPosition(centre);
                layout->addChild(shade, 7);
            }
            if (Sprite* tick = createSprite(imagePath("img7916"))) {
                tick->setName("check-in-claimed-tick");
                ui::stretch(tick, 72.f, 72.f);
                tick->setPosition(centre);
                layout->addChild(tick, 8);
            }
        }
        // The tap depends on the reward's own icon path, which is a narrower condition than the
        // resolved path that showable tests.
        if (reward && !reward->iconPath.empty()) {
            // Copied because reward points into _activityState, whose contents can change while
            // the cell still waits for taps.
            const network::DailyActivity::Reward shown = *reward;
            layout->addTouchEventListener([this, layout, shown](Ref*, cocos2d::ui::Widget::TouchEventType type) {
                // A drag that scrolls the list can also end on a cell, so the release counts only
                // within kTapSlop of where the touch began.
                if (type == cocos2d::ui::Widget::TouchEventType::ENDED &&
                    layout->getTouchBeganPosition().distance(layout->getTouchEndPosition()) <= kTapSlop) {
                    audio::AudioService::instance().playUiClick();
                    showCheckInItemInfo(shown);
                }
            });
        }
        list->addChild(layout, 1);
    }
    // Ends the deferral now that the last cell is in; any cell added after this line would again
    // cost a cascade of its own.
    once.reset();
    list->jumpToTop();

    if (Sprite* track = createSprite(imagePath("img1213"))) {
        track->setPosition(65.f, -225.f);
        _contentArea->addChild(track, 5);
    }
    Menu* milestones = Menu::create();
    milestones->setPosition(Vec2::ZERO);
    _contentArea->addChild(milestones, 9);
    for (size_t k = 0; k < 5; ++k) {
        const int32_t days = kMilestoneDays[k];
        const float x = 65.f + kMilestoneOffsets[k];
        const network::DailyActivity* record = nullptr;
        // The first record for the day count wins if there are several. Without a record the
        // milestone is still drawn, in its not-ready picture, and found tells the tap handler that
        // the copy below is only an empty default.
        for (const auto& m : checkIn.milestones)
            if (!record && m.requiredSeconds == days)
                record = &m;
        // Claimed is tested before claimable, so a record with both flags set shows as claimed.
        // The pulse further down follows the same precedence.
        const char* image = record && record->claimed ? "img1223" : record && record->canClaim ? "img1214" : "img1215";
        // The tap callback outlives this call while record points into the state, so it captures a
        // copy.
        const network::DailyActivity copy = record ? *record : network::DailyActivity();
        const bool found = record != nullptr;
        MenuItem* item = createImageButton(imagePath(image), 0.f, Vec2(x, -211.f),
                                           [this, copy, found, days] { checkInMilestoneTapped(copy, found, days); },
                                           _contentArea);
        if (item) {
            Node* own = item->getParent();
            item->retain();
            item->removeFromParent();
            milestones->addChild(item);
            item->release();
            own->removeFromParent();
            item->setName("check-in-milestone-" + std::to_string(days));
            ui::stretch(item, 81.995f, 80.6725f);
            if (record && record->canClaim && !record->claimed) {
                // Read after the stretch, so the pulse multiplies the fitted scale instead of
                // replacing it. One axis grows as the other shrinks, which gives a squashing
                // motion.
                const float sx = item->getScaleX();
                const float sy = item->getScaleY();
                item->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.7f, sx * 1.06f, sy * 0.95f),
                                                                       ScaleTo::create(0.7f, sx * 0.95f, sy * 1.05f),
                                                                       nullptr)));
            }
        }
        const std::string caption = localization::formatText(localization::localVi[vi::kCheckInMilestoneCaption], days);
        if (Label* label = ui::createGameLabel(caption, 18)) {
            label->setPosition(x, -246.f);
            label->setTextColor(Color4B(245, 235, 215, 255));
            label->enableOutline(Color4B(35, 18, 5, 220), 1);
            _contentArea->addChild(label, 10);
        }
    }
}

// Brings both buttons in line with the state and does nothing when the button menu is absent.
// Nothing calls it automatically: code that changes the submitting flag, the confirmation or the
// claimed days has to call it afterwards.
void ActivityDialog::updateCheckInButtons()
{
    Node* menu = _contentArea ? _contentArea->getChildByName("check-in-buttons") : nullptr;
    if (!menu)
        return;
    // An open make-up confirmation blocks as well, so today's check-in cannot be started
    // underneath it. It is found by name, hence claimCheckIn names and adds the confirmation
    // before calling here.
    const bool blocked = _submitting || _loadingActivities || getChildByName("check-in-makeup-confirm");
    const CheckInDay* today = checkInToday();
    const auto& checkIn = _activityState.checkIn;
    // A make-up needs a past day that is both unclaimed and claimable; the remaining count alone
    // does not enable the button.
    const bool pastOpen = std::any_of(checkIn.days.begin(), checkIn.days.end(), [&](const CheckInDay& d) {
        return d.day < checkIn.today && !d.claimed && d.canClaim;
    });
    auto* todayButton = dynamic_cast<MenuItem*>(menu->getChildByName("check-in-today-button"));
    auto* makeupButton = dynamic_cast<MenuItem*>(menu->getChildByName("check-in-makeup-button"));
    setButtonEnabled(todayButton, today && !today->claimed && today->canClaim && !blocked);
    setButtonEnabled(makeupButton, checkIn.makeupRemainingToday >= 1 && pastOpen && !blocked);
    if (todayButton) {
        // With no entry for today this is false, so the button keeps its normal caption but is
        // disabled.
        const bool claimedToday = today && today->claimed;
        if (Node* caption = todayButton->getChildByName("check-in-today-caption"))
            caption->setVisible(!claimedToday);
        if (Node* claimed = todayButton->getChildByName("check-in-today-claimed-caption"))
            claimed->setVisible(claimedToday);
    }
}

// Scrolls to today's cell first, so the player sees the day concerned whether the tap leads to a
// claim or only to a message saying why not.
void ActivityDialog::checkInTodayTapped()
{
    if (_submitting || _loadingActivities)
        return;
    audio::AudioService::instance().playUiClick();
    const CheckInDay* today = checkInToday();
    if (!today)
        return;
    const CheckInDay day = *today;
    focusCheckInDay(day.day, true);
    if (day.canClaim) {
        claimCheckIn(day);
        return;
    }
    showActivityToast(this, day.claimed ? text(vi::kCheckInClaimed) : statusText(day.status));
}

// Picks the earliest claimable past day. The earliest unclaimed one is tracked only to explain a
// refusal: with today 10, day 4 missed but not claimable and days 6 and 8 claimable, day 6 is
// taken and day 4 plays no part.
void ActivityDialog::checkInMakeUp()
{
    if (_submitting || _loadingActivities || getChildByName("check-in-makeup-confirm"))
        return;
    audio::AudioService::instance().playUiClick();
    const auto& checkIn = _activityState.checkIn;
    const CheckInDay* candidate = nullptr;
    const CheckInDay* missed = nullptr;
    for (const CheckInDay& d : checkIn.days) {
        if (d.day >= checkIn.today)
            continue;
        if (d.canClaim && (!candidate || d.day < candidate->day))
            candidate = &d;
        if (!d.claimed && (!missed || d.day < missed->day))
            missed = &d;
    }
    if (candidate) {
        const CheckInDay day = *candidate;
        claimCheckIn(day);
        return;
    }
    // Three refusals: no past day was missed, a missed day has a status of its own while make-ups
    // remain, or the make-ups for today are used up.
    if (!missed)
        showActivityToast(this, text(vi::kCheckInNothingToMakeUp));
    else
        showActivityToast(this, checkIn.makeupRemainingToday > 0 ? statusText(missed->status) : text(vi::kCheckInNoMakeupLeft));
}

// Today's check-in is submitted at once, while an earlier day first asks for confirmation because
// a make-up costs the player. An empty business date stops both, as the request and its id key are
// built from it.
void ActivityDialog::claimCheckIn(const CheckInDay& day)
{
    if (_submitting || _loadingActivities || day.claimed || !day.canClaim || _activityState.businessDate.empty())
        return;
    if (day.day >= _activityState.checkIn.today) {
        submitCheckIn(day);
        return;
    }
    if (getChildByName("check-in-makeup-confirm"))
        return;
    const std::string message = localization::formatText(localization::localVi[vi::kCheckInMakeupMessage], day.day);
    // The confirmation's callbacks hold a bare this, so each tests the token before touching the
    // dialog; it expires once the dialog's own _lifetimeToken is gone.
    std::weak_ptr<int> token = _lifetimeToken;
    auto* confirm = createActivityConfirmation(
        text(vi::kCheckInMakeupTitle), message, text(vi::kAgree), text(vi::kCancel),
        [this, token, day] {
            if (token.expired())
                return;
            // Removed before updateCheckInButtons, which would otherwise still find the
            // confirmation by name and keep both buttons blocked.
            removeChildByName("check-in-makeup-confirm");
            updateCheckInButtons();
            submitCheckIn(day);
        },
        [this, token] {
            if (token.expired())
                return;
            removeChildByName("check-in-makeup-confirm");
            updateCheckInButtons();
        });
    if (!confirm)
        return;
    confirm->setName("check-in-makeup-confirm");
    addChild(confirm, 2500);
    updateCheckInButtons();
}

// Checks everything again against the current state, because the day passed in may have been
// copied before a confirmation was opened and the state may have changed meanwhile. From here on
// the state's own entry is sent, not the requested one.
void ActivityDialog::submitCheckIn(const CheckInDay& requested)
{
    if (_submitting || _loadingActivities || requested.claimed || !requested.canClaim ||
        _activityState.businessDate.empty())
        return;
    const auto& checkIn = _activityState.checkIn;
    const auto found = std::find_if(checkIn.days.begin(), checkIn.days.end(),
                                    [&](const CheckInDay& d) { return d.day == requested.day; });
    // A past day also needs a make-up left; for today the count is ignored.
    if (found == checkIn.days.end() || found->claimed || !found->canClaim ||
        (found->day < checkIn.today && checkIn.makeupRemainingToday < 1))
        return;
    const CheckInDay day = *found;
    // Paired with the endChange at the start of finishCheckIn. It comes after all the early
    // returns, so a refused request leaves nothing to undo.
    beginChange();
    updateCheckInButtons();
    if (_contentArea)
        _contentArea->setCascadeOpacityEnabled(true);
    const std::string businessDate = _activityState.businessDate;
    const std::string key = "check-in:" + businessDate + ":" + std::to_string(day.day);
    // A first attempt finds an empty string and draws an id. The id stays stored until
    // finishCheckIn erases it, so a retry of the same day and date after an unsettled failure
    // sends the same id instead of looking like a new claim.
    std::string& requestId = _claimRequestIds[key];
    if (requestId.empty())
        requestId = _requestIdDraw ? makeRequestId(_requestIdDraw) : makeRequestId();
    const int64_t account = _profile.accountId;
    // Keeps the dialog alive until the answer arrives, even if it is closed first. Every path
    // through the callback must reach the release at its end.
    retain();
    _api->claimCheckIn(account, day, businessDate, requestId,
                       [this, account, key, day](bool ok, const network::ApiError& error) {
                           // The profile may have moved to another account while the request was
                           // under way; an answer for the former account must not alter the state
                           // now shown.
                           if (account == _profile.accountId)
                               finishCheckIn(ok, error, key, day);
                           release();
                       });
}

// Applies a successful claim to the local state at once, so the tab is right before the refresh
// started at the end brings new data. The state changes even when the dialog is hidden; only
// toasts and redrawing depend on it being shown.
void ActivityDialog::finishCheckIn(bool ok, const network::ApiError& error, const std::string& key,
                                   const CheckInDay& day)
{
    endChange();
    updateCheckInButtons();
    // Success and a settled failure both finish this request, so the next attempt draws a new id.
    // After any other failure the outcome is open and the id is kept.
    if (ok || settledFailure(error))
        _claimRequestIds.erase(key);
    const bool shown = isRunning() && isVisible();
    if (!ok) {
        if (shown) {
            showActivityToast(this, error.displayMessage());
            // The player may have gone to another tab while waiting, and a late answer must not
            // pull them back.
            if (_activeTab == ActivityTab::CheckIn)
                switchTab(ActivityTab::CheckIn);
        }
        return;
    }
    network::CharacterProfile committed = store::PlayerDataStore::instance().profile();
    // The store's profile replaces the dialog's only while both belong to the same account.
    if (committed.accountId == _profile.accountId)
        _profile = std::move(committed);
    auto& checkIn = _activityState.checkIn;
    for (CheckInDay& d : checkIn.days)
        if (d.day == day.day) {
            d.claimed = true;
            d.canClaim = false;
        }
    // Only a make-up uses up the count; today's claim leaves it alone. When it goes from 1 to 0,
    // every earlier day loses canClaim, which also disables the make-up button through
    // updateCheckInButtons.
    if (day.day < checkIn.today) {
        checkIn.makeupRemainingToday = std::max(0, checkIn.makeupRemainingToday - 1);
        if (checkIn.makeupRemainingToday == 0)
            for (CheckInDay& d : checkIn.days)
                if (d.day < checkIn.today)
                    d.canClaim = false;
    }
    if (shown && _activeTab == ActivityTab::CheckIn)
        switchTab(ActivityTab::CheckIn);
    updateBadgesFromState();
    if (shown) {
        std::string message = text(vi::kCheckInSucceeded);
        // Names only the first reward that has a name and a positive quantity; if there is none,
        // the plain success text stays.
        for (const auto& r : day.rewards) {
            if (r.quantity > 0 && !r.name.empty()) {
                message =
                    localization::formatText(localization::localVi[vi::kCheckInSucceededWith], r.name, r.quantity);
                break;
            }
        }
        showActivityToast(this, message);
    }
    // Recorded before the refresh begins, so the day is already known when new data comes in.
    _pendingCheckInFocusDay = day.day;
    refreshActivities();
    updateCheckInButtons();
}

// Centres a day's cell in the list as far as the scroll range allows, and optionally pulses it.
// Does nothing for a day of 0 or less, when the list is not there, or when the day has no cell.
void ActivityDialog::focusCheckInDay(int32_t day, bool animate)
{
    if (!_contentArea || day <= 0)
        return;
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(_contentArea->getChildByName("check-in-reward-list"));
    Node* cell = list ? list->getInnerContainer()->getChildByName("check-in-day-" + std::to_string(day)) : nullptr;
    Node* base = cell ? cell->getChildByName("check-in-base-scale") : nullptr;
    if (!base)
        return;
    const float baseScale = base->getScale();
    // A second tap can come in mid-pulse. Stopping the pulse and restoring the resting scale keeps
    // the height measured below correct and stops the cell from ending at a wrong size.
    cell->stopAllActions();
    cell->setScale(baseScale);
    const float view = list->getContentSize().height;
    const float inner = list->getInnerContainerSize().height;
    const float y = cell->getPositionY();
    const float h = cell->getContentSize().height * cell->getScaleY();
    // Otherwise a scroll still running from a flick would carry the list away from the position
    // set next.
    list->stopAutoScroll();
    // The container's y runs from view - inner (top showing) to 0 (bottom showing). For five rows
    // that is -188.36 to 0: the first row asks for 139.03 - 421.79 = -282.75 and is held at
    // -188.36, the third gets -94.18 and is centred, the last asks for 94.39 and is held at 0.
    list->setInnerContainerPosition(Vec2(0.f, std::max(std::min(0.f, view - inner), std::min(0.f, view / 2 - (y + h / 2)))));
    if (animate)
        cell->runAction(Sequence::create(EaseSineOut::create(ScaleTo::create(0.12f, baseScale * 1.08f)),
                                         EaseSineIn::create(ScaleTo::create(0.14f, baseScale)), nullptr));
}

// A milestone with a drawable reward opens the dialog whether or not it can be claimed. Without
// one, a claimable milestone is claimed directly, and anything else gets a toast with the reason.
// The days argument is needed because an unfound milestone is an empty default.
void ActivityDialog::checkInMilestoneTapped(const network::DailyActivity& milestone, bool found, int32_t days)
{
    audio::AudioService::instance().playUiClick();
    if (found && firstShowable(milestone.rewards) && milestone.status != "config_invalid") {
        openCheckInMilestoneDialog(milestone);
        return;
    }
    if (milestone.canClaim) {
        claimActivity(milestone);
        return;
    }
    if (!found || milestone.status == "reward_unconfigured") {
        showActivityToast(this, text(vi::kRewardsNotConfigured));
    } else if (milestone.status == "config_invalid") {
        showActivityToast(this, text(vi::kActivityRewardsUpdating));
    } else if (milestone.claimed) {
        showActivityToast(this, text(vi::kCheckInClaimed));
    } else {
        showActivityToast(this, localization::formatText(localization::localVi[vi::kCheckInNeedsStreak], days));
    }
}

void ActivityDialog::openCheckInMilestoneDialog(const network::DailyActivity& milestone)
{
    // Any earlier dialog goes first, since closing finds the layer by name and two of them would
    // share it.
    closeCheckInMilestoneDialog();
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* layer = createDimOverlay("check-in-milestone-dialog", viewport);
    addChild(layer, 90);
    Node* panel = Node::create();
    panel->setName("check-in-milestone-panel");
    // The visible centre is in world coordinates and has to be converted to the layer's space
    // before it can be used as a child position.
    panel->setPosition(layer->convertToNodeSpace(viewport.visibleCenter));
    layer->addChild(panel, 1);
    if (Sprite* background = createSprite(imagePath("img004"))) {
        ui::stretch(background, 630.f, 375.f);
        panel->addChild(background, 1);
    }
    if (Sprite* title = createSprite(imagePath("img8424"))) {
        ui::fitWidth(title, 270.f);
        title->setPosition(0.f, 180.5f);
        panel->addChild(title, 4);
    }
    createImageButton(imagePath("img1356"), 64.f, Vec2(302.f, 174.5f), [this] { closeCheckInMilestoneDialog(); }, panel);
    std::string status;
    if (milestone.claimed) {
        status = text(vi::kCheckInClaimed);
    } else if (milestone.canClaim) {
        status = text(vi::kCheckInMilestoneReady);
    } else {
        status = localization::formatText(localization::localVi[vi::kCheckInMilestoneNeeds], milestone.requiredSeconds);
    }
    if (Label* label = ui::createGameLabel(status, 21)) {
        label->setName("check-in-milestone-status");
        label->setTextColor(Color4B(105, 76, 58, 255));
        label->setPosition(0.f, 126.f);
        panel->addChild(label, 4);
    }
    // Filtered first, so the width, the positions and the scrolling below count only rewards that
    // are drawn.
    std::vector<network::DailyActivity::Reward> rewards;
    for (const auto& r : milestone.rewards)
        if (showable(r))
            rewards.push_back(r);
    // Slots are 89 wide with 24 between them, and the last has no gap after it: 3 rewards take 339
    // - 24 = 315 points.
    const float used = rewards.empty() ? 0.f : rewards.size() * 113.f - 24.f;
    auto* strip = cocos2d::ui::ScrollView::create();
    strip->setName("check-in-milestone-rewards");
    strip->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    strip->setContentSize(Size(554.f, 172.f));
    strip->setPosition(Vec2(-277.f, -53.f));
    strip->setScrollBarEnabled(false);
    strip->setTouchEnabled(true);
    strip->setBounceEnabled(rewards.size() > 4);
    // Up to five rewards (541 points) fit the 554-point strip without scrolling; six need 654 and
    // widen the inner container.
    const float innerWidth = std::max(554.f, used);
    strip->setInnerContainerSize(Size(innerWidth, 172.f));
    panel->addChild(strip, 3);
    // Centre of the first slot, 44.5 being half its width. Three rewards start at (554 - 315) / 2
    // + 44.5 = 164; once the container is as wide as the row, the first is at 44.5.
    const float firstX = (innerWidth - used) / 2 + 44.5f;
    for (size_t k = 0; k < rewards.size(); ++k) {
        const float x = firstX + 113.f * k;
        const ui::CollectionSlotData data = slotOf(rewards[k]);
        ui::addCollectionSlotVisual(strip, data, 89.f, Vec2(x, 108.f),
                                    [this](const std::string& path) { return createSprite(path); }, 1);
        ui::bindRewardInfo(strip, this, 89.f, Vec2(x, 108.f), data, rewards[k].name);
        if (Label* quantity = ui::createGameLabel("x" + std::to_string(rewards[k].quantity), 23)) {
            quantity->setTextColor(Color4B(105, 76, 58, 255));
            quantity->enableOutline(Color4B(255, 247, 231, 220), 1);
            quantity->setPosition(x, 39.f);
            strip->addChild(quantity, 4);
        }
    }
    const bool claimable = milestone.canClaim && !milestone.claimed;
    // The button's callback runs after this call has returned, so it keeps its own copy of the
    // milestone.
    const network::DailyActivity copy = milestone;
    if (MenuItem* claim = createImageButton(imagePath(claimable ? "img7328" : "img10990"), 150.f, Vec2(0.f, -131.5f),
                                            [this, copy] {
                                                // The button was enabled when the dialog was built
                                                // and is not updated afterwards, so a submission
                                                // started since then has to be checked at the tap.
                                                if (!_submitting)
                                                    claimActivity(copy);
                                            },
                                            panel)) {
        claim->setName("check-in-milestone-claim");
        if (auto* item = dynamic_cast<MenuItemSprite*>(claim)) {
            // The item shows either its normal or its selected image, so each needs a caption, and
            // a separate sprite, as a node can have only one parent.
            for (Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
                if (!image)
                    continue;
                if (Sprite* caption = createSprite(imagePath("img90019"))) {
                    const Size s = image->getContentSize();
                    ui::stretch(caption, 0.68f * s.width, 0.46f * s.height);
                    caption->setPosition(0.5f * s.width, 0.52f * s.height);
                    image->addChild(caption, 2);
                }
            }
        }
        claim->setEnabled(claimable);
    }
    // Shrinks the panel to fit a small viewport but never enlarges it. The 630 by 375 background
    // is given 12 points on each side: a visible 568 by 320 gives min(1, 0.869, 0.802) = 0.802.
    const float s = std::min({1.f, viewport.visible.size.width / 654.f, viewport.visible.size.height / 399.f});
    // Starts at 92% of the final scale, and the ease carries it slightly past s before it settles
    // there.
    panel->setScale(0.92f * s);
    panel->runAction(EaseBackOut::create(ScaleTo::create(0.16f, s)));
}

// Does nothing when no such dialog is open, so it can be called unconditionally before opening
// one.
void ActivityDialog::closeCheckInMilestoneDialog() { removeChildByName("check-in-milestone-dialog"); }

// Passes the icon path resolved as for the cell's picture, so the popup and the grid show the same
// icon.
void ActivityDialog::showCheckInItemInfo(const network::DailyActivity::Reward& reward)
{
    ui::showRewardInfo(this, reward.templateId, reward.itemType, reward.rewardType == "Pet", reward.rankId,
                       ui::rewardIconPath(reward.rewardType, reward.iconPath), reward.name);
}

} // namespace qarn::activity
