// The fate popup over the pet screen (requirement rows, cost and activation) and the read-only
// preview screen the handbook shows around one pet and one fate.
#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "features/pet/PetDialog.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DeferredCascade.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

// Draws one fate of the selected pet over the viewport, in two modes that share a layout and are
// switched by fatePreviewMode. showFateDialog flattens the fate's requirements into measured rows,
// places them in a scroll list, then adds either the cost and action button or, in preview mode,
// the description. fateDialog holds the shade, the touch blocker and a content node, and a second
// call while it is on screen swaps just the content. createFatePreview fills in a one-pet profile,
// the selection, scale and panel before it calls showFateDialog, which reads them all.
// closeFateDialog removes the popup and, in preview mode, its host too.
const char* petFateText(std::size_t index) { return localization::localVi[index]; }

const cocos2d::Color4B kRowText(119, 76, 58, 255);

// The game data's fates need at most three targets; more rows than this could only come from a
// hostile reply, and each costs two measured labels and a slot.
constexpr std::size_t kMostFateRows = 32;

// Holds one target's text and state between two passes: the first fills and measures the rows, the
// second places them. The split is needed because the tallest row sets the height of all rows, so
// nothing can be placed until the last one is measured.
struct RequirementRow {
    int32_t type = 0;
    network::CharacterPetFateTarget target;
    bool met = false;
    std::string title;
    std::string detail;
    float titleHeight = 0;
    float detailHeight = 0;
};

cocos2d::Label* wrappedLabel(const std::string& value, float fontSize, float width)
{
    cocos2d::Label* label = ui::createGameLabel(value, fontSize);
    if (!label)
        return nullptr;
    // A height of 0 leaves the label free to grow downwards with its wrapped lines, so its content
    // size gives the real text height.
    label->setDimensions(width, 0);
    label->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
    label->setLineBreakWithoutSpace(false);
    return label;
}

// Builds a throwaway label with the same font size and width of 365 that the row labels use later.
// If either value changes in one place but not the other, the reserved height no longer fits the
// drawn text. Without a label, one font size stands in for the height.
float measuredHeight(const std::string& value, float fontSize)
{
    cocos2d::Label* label = wrappedLabel(value, fontSize, 365);
    return label ? std::ceil(label->getContentSize().height) : fontSize;
}

// Returns an empty list whose position is its lower left corner, because the anchor is zero. The
// caller still has to set the inner container size, add the content and then jump to the top.
cocos2d::ui::ScrollView* verticalList(const cocos2d::Size& size, const cocos2d::Vec2& position)
{
    auto* list = cocos2d::ui::ScrollView::create();
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(size);
    list->setBounceEnabled(true);
    list->setInertiaScrollEnabled(true);
    list->setScrollBarEnabled(false);
    list->setClippingEnabled(true);
    list->setAnchorPoint(cocos2d::Vec2::ZERO);
    list->setPosition(position);
    return list;
}

} // namespace

void PetDialog::closeFateDialog()
{
    if (!fateDialog)
        return;
    fateDialog->removeFromParent();
    // Clearing the pointer makes a second close return at the check above, and makes the next
    // showFateDialog build a new popup.
    fateDialog = nullptr;
    // A preview has nothing to show besides the popup, so the dialog leaves its parent as well.
    // That can drop the last reference to this object, so no member may be touched after this
    // call.
    if (fatePreviewMode)
        removeFromParent();
}

// Opens the popup or refreshes an open one. Each early return comes before the scene is changed,
// so an unknown fate or a missing selection leaves an already open popup as it was.
void PetDialog::showFateDialog(int fateId)
{
    if (closing || busy || fateId <= 0 || !panel)
        return;
    const network::CharacterPet* pet = selectedPet();
    if (!pet)
        return;
    const auto found = std::find_if(pet->fates.begin(), pet->fates.end(),
                                    [fateId](const network::CharacterPetFate& f) { return f.id == fateId; });
    if (found == pet->fates.end())
        return;
    const network::CharacterPetFate fate = *found;

    // A popup that is still attached keeps its shade and blocker and just loses its old content
    // node. One that has been detached is not reused: closeFateDialog clears the pointer and a
    // fresh node is built.
    const bool rebuild = fateDialog && fateDialog->getParent();
    if (rebuild) {
        fateDialog->removeChildByName(kFateContentName);
    } else {
        closeFateDialog();
        fateDialog = cocos2d::Node::create();
        fateDialog->setName(kFateDialogName);
        addChild(fateDialog, 190);
        const cocos2d::Rect visible = ui::currentViewport().visible;
        if (auto* shade = cocos2d::LayerColor::create(cocos2d::Color4B(7, 13, 24, 148), visible.size.width,
                                                      visible.size.height)) {
            shade->setPosition(visible.origin);
            fateDialog->addChild(shade, 0);
        }
        // This layer covers the visible area and swallows touches, so taps beside the popup do not
        // reach the pet screen below. Its order of 1 puts it above the shade and below the content
        // at 2, which keeps the buttons reachable.
        auto* blocker = cocos2d::ui::Layout::create();
        blocker->setContentSize(visible.size);
        blocker->setPosition(visible.origin);
        blocker->setTouchEnabled(true);
        blocker->setSwallowTouches(true);
        fateDialog->addChild(blocker, 1);
    }

    auto* content = cocos2d::Node::create();
    content->setName(kFateContentName);
    // The content takes the panel's position and scale, so the fixed coordinates below are offsets
    // from that point in unscaled units.
    content->setPosition(panel->getPosition());
    content->setScale(panelScale);
    fateDialog->addChild(content, 2);

    if (cocos2d::Sprite* back = createSprite(imagePath("img7353"))) {
        back->setName(kFatePanelName);
        ui::stretch(back, 585, 640);
        back->setPosition(37.5f, 0);
        content->addChild(back, 2);
    }
    if (auto* close = createImageButton(
            imagePath("img1356"), 72, cocos2d::Vec2(322, 312), [this] { closeFateDialog(); }, content))
        close->setName("pet-fate-close");
    if (cocos2d::Sprite* icon = createSprite(imagePath(fateIconAsset(fate)))) {
        ui::stretch(icon, 90, 90);
        icon->setPosition(-182.5f, 243);
        content->addChild(icon, 4);
    }
    if (cocos2d::Sprite* plate = createSprite(imagePath("img7329"))) {
        ui::stretch(plate, 390, 42);
        plate->setPosition(64.5f, 268);
        content->addChild(plate, 3);
    }
    // The left-middle anchor and the 365 by 42 box make both headlines start at x -117.5 and end
    // at 247.5, whatever the text length.
    const auto headline = [&](const std::string& value, float size, float y, const cocos2d::Color4B& colour) {
        if (cocos2d::Label* label = addLabel(content, value, size, cocos2d::Vec2(-117.5f, y), colour)) {
            label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            label->setDimensions(365, 42);
            label->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
        }
    };
    headline(fate.name, 31, 268, cocos2d::Color4B(54, 145, 205, 255));
    headline(fate.bonus, 27, 225, cocos2d::Color4B(126, 73, 49, 255));

    // One row per target id, in requirement order.
    std::vector<RequirementRow> rows;
    for (const network::CharacterPetFateRequirement& requirement : fate.requirements) {
        for (int32_t t : requirement.targetIds) {
            // This leaves the inner loop only. Later requirements are still visited, but each
            // stops here at its first target, so the list stays at 32 rows.
            if (rows.size() == kMostFateRows)
                break;
            RequirementRow row;
            row.type = requirement.type;
            // The target list may lack an entry for an id. The row is then kept with just the id,
            // and the checks below fill in icon, rank and name.
            const auto described =
                std::find_if(requirement.targets.begin(), requirement.targets.end(),
                             [t](const network::CharacterPetFateTarget& target) { return target.id == t; });
            if (described != requirement.targets.end())
                row.target = *described;
            else
                row.target.id = t;
            // Without an icon name the id itself is used, so target 15 gives "15", and a negative
            // id gives "0".
            if (row.target.icon.empty())
                row.target.icon = std::to_string(std::max(0, t));
            if (row.target.rank.empty())
                row.target.rank = "D";
            // A nameless target is labelled by a prefix and its id. Type 2 gets the pet prefix,
            // any other type the item prefix.
            if (row.target.name.empty())
                row.target.name = std::string(petFateText(row.type == 2 ? vi::kPetFatePetPrefix : vi::kPetFateItemPrefix)) +
                    std::to_string(t);
            row.met = fateTargetMet(row.type, t, pet, fatePreviewMode);
            row.title = row.target.name;
            // Type 2 rows carry their active or inactive state in the title and the pet's origin
            // in the detail. This must be settled before measuring, since the added text can wrap
            // the title onto another line.
            if (row.type == 2) {
                row.title += std::string("(") + petFateText(row.met ? vi::kPetFateActive : vi::kPetFateInactive) + ")";
                std::string origin = petOrigin(t, row.target.source);
                if (origin.empty())
                    origin = petFateText(vi::kPetFateDefaultOrigin);
                row.detail = std::string(petFateText(vi::kPetFateBirthplace)) + "\n" + origin;
            } else {
                row.detail = std::string(petFateText(vi::kPetFateOriginHeading)) + "\n" + petFateText(vi::kPetFateEquipmentOrigin);
            }
            row.titleHeight = measuredHeight(row.title, 29);
            row.detailHeight = measuredHeight(row.detail, 26);
            rows.push_back(row);
        }
    }
    float rowHeight = 132;
    for (const RequirementRow& row : rows)
        rowHeight = std::max(rowHeight, row.titleHeight + 3 + row.detailHeight + 36);

    cocos2d::ui::ScrollView* list = verticalList(cocos2d::Size(500, 336), cocos2d::Vec2(-212.5f, -160));
    list->setName("pet-fate-requirements");
    // The inner height is at least the visible 336, so short lists still start at the top edge.
    // With rows of 132, two rows need 264 and get 336, while three need 396 and scroll.
    const float height = std::max(336.f, rowHeight * std::max<std::size_t>(1, rows.size()));
    list->setInnerContainerSize(cocos2d::Size(500, height));
    content->addChild(list, 4);
    cocos2d::Node* inner = list->getInnerContainer();
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    // The optional lets this object end at the reset after the loop, once the rows are in the
    // list, and not at the end of the function.
    std::optional<ui::DeferredCascade> once(std::in_place, list);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RequirementRow& row = rows[i];
        // The y axis points up, so rows are counted down from the top. With a height of 396 and
        // rows of 132, the tops are 396, 264 and 132.
        const float top = height - i * rowHeight;
        if (i > 0) {
            if (cocos2d::Sprite* line = createSprite(imagePath("img7313"))) {
                ui::stretch(line, 445, 2);
                line->setPosition(250, top);
                line->setOpacity(150);
                inner->addChild(line, 3);
            }
        }
        ui::CollectionSlotData data;
        data.templateId = row.target.id;
        data.rank = row.target.rank;
        data.rankId = row.target.rankId;
        data.iconPath = assets::iconAssetPath(row.target.icon);
        ui::CollectionSlotVisual* slot =
            ui::addCollectionSlotVisual(inner, data, 108, cocos2d::Vec2(55, top - 72), loader, 4);
        // An unmet target keeps its slot but gets a darkened icon and a fainter frame. Both parts
        // are checked first, as either may be absent.
        if (slot && !row.met) {
            if (slot->icon())
                slot->icon()->setColor(cocos2d::Color3B(115, 115, 115));
            if (slot->frame())
                slot->frame()->setOpacity(155);
        }
        if (cocos2d::Label* title = wrappedLabel(row.title, 29, 365)) {
            title->setName("pet-fate-row-title-" + std::to_string(i));
            title->setTextColor(row.met ? kRowText : cocos2d::Color4B(145, 125, 115, 255));
            title->setAnchorPoint(cocos2d::Vec2(0, 1));
            title->setPosition(116, top - 18);
            inner->addChild(title, 4);
        }
        if (cocos2d::Label* detail = wrappedLabel(row.detail, 26, 365)) {
            detail->setName("pet-fate-row-detail-" + std::to_string(i));
            detail->setTextColor(kRowText);
            detail->setAnchorPoint(cocos2d::Vec2(0, 1));
            // The detail hangs below the measured title height, so a title that wraps pushes it
            // down and the two do not overlap.
            detail->setPosition(116, top - 18 - row.titleHeight - 3);
            inner->addChild(detail, 4);
        }
    }
    once.reset();
    list->jumpToTop();

    // Preview mode shows the description in place of the cost and the button, so nothing can be
    // activated from it. An empty description adds no scroll area.
    if (fatePreviewMode) {
        if (!fate.description.empty()) {
            cocos2d::ui::ScrollView* scroll = verticalList(cocos2d::Size(500, 112), cocos2d::Vec2(-212.5f, -305));
            scroll->setName("handbook-fate-description-scroll");
            scroll->setInertiaScrollEnabled(false);
            content->addChild(scroll, 4);
            if (cocos2d::Label* description = wrappedLabel(fate.description, 24, 488)) {
                description->setName("handbook-fate-description");
                description->setTextColor(kRowText);
                description->setAnchorPoint(cocos2d::Vec2(0, 1));
                // The 12 is a margin of 6 above and 6 below. A text 200 high gives an inner height
                // of 212 with the label's top at 206, and a short text keeps the visible 112.
                const float inside = std::max(112.f, description->getContentSize().height + 12);
                scroll->setInnerContainerSize(cocos2d::Size(500, inside));
                description->setPosition(6, inside - 6);
                scroll->getInnerContainer()->addChild(description);
            }
            scroll->jumpToTop();
        }
    } else {
        const bool supported = fateUsesSupportedRequirements(fate);
        const bool owned = ownsFateRequirements(fate);
        // A negative cost counts as 0, both in the comparison and in the amount shown. Having
        // exactly the cost is enough.
        const int64_t cost = std::max<int64_t>(0, fate.activationCoinCost);
        const bool enough = cost <= profile.coins;
        // All four conditions must hold before the button is enabled; the image choice and the
        // shortfall note below use the same flags.
        const bool activatable = !fate.active && supported && owned && enough;

        auto* costLine = cocos2d::Node::create();
        costLine->setName("pet-fate-cost");
        costLine->setPosition(37.5f, -207);
        content->addChild(costLine, 4);
        cocos2d::Label* heading = ui::createGameLabel(petFateText(vi::kPetFateCost), 31);
        cocos2d::Sprite* coin = createSprite(imagePath("img9408"));
        cocos2d::Label* amount = ui::createGameLabel("x" + std::to_string(cost), 31);
        if (coin)
            ui::stretch(coin, 40, 40);
        if (amount) {
            amount->setName("pet-fate-cost-amount");
            amount->setTextColor(enough ? cocos2d::Color4B::WHITE : cocos2d::Color4B(210, 70, 55, 255));
            amount->enableOutline(cocos2d::Color4B(121, 77, 50, 220), 1);
            amount->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        }
        const float headingWidth = heading ? heading->getContentSize().width : 0;
        const float coinWidth = coin ? coin->getBoundingBox().size.width : 0;
        const float amountWidth = amount ? amount->getContentSize().width : 0;
        // Adds up the widths so that the line can be centred on its node. With a heading of 100, a
        // coin of 40 and an amount of 60 the total is 214: the heading starts at -107, the coin at
        // 0 and the amount at 47, ending at 107. Without a coin its width and gap drop out.
        const float total = headingWidth + (coin ? coinWidth + 7 : 0) + 7 + amountWidth;
        float x = -total / 2;
        if (heading) {
            heading->setTextColor(cocos2d::Color4B(154, 99, 69, 255));
            heading->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            heading->setPosition(x, 0);
            costLine->addChild(heading);
        }
        x += headingWidth + 7;
        if (coin) {
            coin->setPosition(x + coinWidth / 2, 0);
            costLine->addChild(coin, 4);
            x += coinWidth + 7;
        }
        if (amount) {
            amount->setPosition(x, 0);
            costLine->addChild(amount);
        }

        // A fate that is already active shares the image of one that can be activated, but its
        // button is disabled and faded below.
        const std::string path = imagePath(fate.active || activatable ? "img7705" : "img10990");
        // The handler captures the id by value because it runs after this function's copy of the
        // fate is gone.
        const int id = fate.id;
        if (cocos2d::MenuItemSprite* button = createImageButton(
                path, 145, cocos2d::Vec2(28.5f, -263), [this, id] { activateFate(id); }, content)) {
            button->setName(kFateActionName);
            button->setEnabled(activatable);
            // With cascading on, the fade of an active fate's button also reaches the caption
            // added as its child.
            button->setCascadeOpacityEnabled(true);
            if (fate.active)
                button->setOpacity(115);
            const cocos2d::Size size = button->getContentSize();
            const cocos2d::Vec2 centre(size.width / 2, size.height * 0.52f);
            if (!fate.active) {
                if (cocos2d::Sprite* caption = createSprite(imagePath("img9964"))) {
                    ui::fitWidth(caption, 0.38f * size.width);
                    caption->setPosition(centre);
                    button->addChild(caption, 2);
                }
            } else if (cocos2d::Label* caption = ui::createGameLabel(petFateText(vi::kPetFateActive), 20)) {
                caption->setTextColor(cocos2d::Color4B::WHITE);
                caption->enableOutline(cocos2d::Color4B(94, 58, 38, 255), 1);
                caption->setPosition(centre);
                button->addChild(caption, 2);
            }
        }
        // The note appears only when coins are the one thing missing. If a requirement also fails,
        // the greyed rows and the disabled button have to explain it.
        if (!fate.active && supported && owned && !enough) {
            if (cocos2d::Label* shortfall = addLabel(content, petFateText(vi::kPetNotEnoughCoins), 18, cocos2d::Vec2(37.5f, -302),
                                                     cocos2d::Color4B(152, 73, 55, 255))) {
                shortfall->setName("pet-fate-coins-short");
                shortfall->setDimensions(500, 25);
                shortfall->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
            }
        }
    }

    content->stopAllActions();
    // A refresh appears at full scale at once, so the popup does not bounce again. A first opening
    // starts at 92 percent, for example 0.736 for a scale of 0.8, overshoots slightly and settles.
    if (rebuild) {
        content->setScale(panelScale);
    } else {
        content->setScale(0.92f * panelScale);
        content->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, panelScale)));
    }
}

// Builds a standalone dialog for one pet and one fate, or returns null if allocation, node setup
// or the popup fails, for example when the pet lacks that fate. The result is autoreleased, so the
// caller must add it to a parent or retain it to keep it.
PetDialog* PetDialog::createFatePreview(const network::CharacterPet& pet, const network::CharacterProfile& source,
                                        int fateId)
{
    auto* preview = new (std::nothrow) PetDialog();
    if (!preview)
        return nullptr;
    // The qualified call runs only the base node setup, not an init of PetDialog itself. The
    // fields that showFateDialog needs are therefore set by hand below.
    if (!preview->cocos2d::Node::init()) {
        // A new object starts with one reference, so this release frees it on the failure path.
        preview->release();
        return nullptr;
    }
    preview->profile = source;
    // The owned pets' template ids are added to the collection before the pet list is cut down to
    // the previewed one, so that ownership is still recorded in the profile.
    for (const network::CharacterPet& owned : source.pets)
        preview->profile.petCollections.push_back(owned.petTemplateId);
    network::CharacterPet shown = pet;
    // The previewed pet takes its template id as its id, and selectedPetId gets the same value, so
    // the selection points at the single pet in the list.
    shown.id = pet.petTemplateId;
    preview->profile.pets = {shown};
    preview->selectedPetId = shown.id;
    // This has to be set before showFateDialog, which reads it for the target checks and for the
    // choice between description and cost.
    preview->fatePreviewMode = true;
    const ui::ViewportLayout viewport = ui::currentViewport();
    preview->panelScale =
        std::min({1.f, (viewport.safe.size.width - 36) / 600, (viewport.safe.size.height - 30) / 680});
    // An empty node stands in for the panel: showFateDialog returns early without one and takes
    // the popup's position from it.
    preview->panel = cocos2d::Node::create();
    preview->panel->setPosition(viewport.safeCenter);
    preview->addChild(preview->panel);
    preview->showFateDialog(fateId);
    // showFateDialog returns no result, so a null fateDialog is the sign that it gave up early.
    if (!preview->fateDialog) {
        preview->release();
        return nullptr;
    }
    preview->setName(kFatePreviewName);
    preview->autorelease();
    return preview;
}

} // namespace qarn::pet
