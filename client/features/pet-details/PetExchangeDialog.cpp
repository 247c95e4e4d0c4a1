/*
 * Builds a paged dialog in which a player trades a pet's fragments for the pet itself. Fragment
 * counts come from the profile's inventories and order the catalog, which is laid out in two
 * columns per page. Pressing a cell's summon button goes through a count check, a confirmation
 * panel and a server request, and the reply brings a new profile and a reveal scene. Whenever a
 * new profile is accepted, counts, catalog and page count are rebuilt before the pages are drawn,
 * because drawing reads all three. The owner calls present to set the callbacks and play the
 * opening; dismiss hides the dialog and then reports the close.
 */
#include "features/pet-details/PetExchangeDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCTransition.h"
#include "assets/AssetPaths.h"
#include "base/CCDirector.h"
#include "core/audio/AudioService.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/ConfirmationPanel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/ViewportLayout.h"

namespace qarn::pet {

namespace {

using drawing::imagePath;
using localization::localVi;

namespace vi = localization::vi;

// The largest int32_t. Capping the 64-bit sums here is what makes the narrowing cast at the end of
// countPetFragments lossless.
constexpr int32_t kCountLimit = 2147483647;

// Cell offsets from the centre of a 612 by 410 page. Two columns by three rows give room for six
// cells, so PetsPerPage must not exceed six or the row index leaves the array.
const float kColumnX[2] = {-151, 151};
const float kRowY[3] = {132, 0, -132};

std::string petIconPath(int32_t id) { return assets::iconAssetPath(id); }

// Falls back from name to title to an empty string, so callers get a non-null pointer they can
// hand to a label or a formatter.
const char* captionOf(const PetHandbookEntry& entry)
{
    if (entry.name && *entry.name)
        return entry.name;
    return entry.title ? entry.title : "";
}

// Decides which handbook pets can be exchanged at all. A null letter is turned into an empty
// string first, since building std::string from null is undefined; the rows that pass therefore
// have a non-null rank.
bool exchangeRank(const char* letter)
{
    const std::string rank = letter ? letter : "";
    return rank == "SSS" || rank == "SS" || rank == "S" || rank == "A";
}

} // namespace

// Fragments needed for one summon. The match is exact and case-sensitive, and every letter other
// than SSS, SS and S costs 10; in the catalog that remainder is rank A alone.
int32_t shardRequirementForRank(const std::string& rankLetter)
{
    if (rankLetter == "SSS")
        return 50;
    if (rankLetter == "SS")
        return 30;
    if (rankLetter == "S")
        return 20;
    return 10;
}

// A weight for sorting, higher first. Letters outside the four exchangeable ranks get 0.
int32_t rankSortOrder(const std::string& rankLetter)
{
    if (rankLetter == "SSS")
        return 4;
    if (rankLetter == "SS")
        return 3;
    if (rankLetter == "S")
        return 2;
    return rankLetter == "A" ? 1 : 0;
}

// Maps a pet's template id to the fragments held, adding up stacks across all matching bags. A pet
// without a valid fragment stack has no entry, so readers must treat a missing key as zero.
std::unordered_map<int32_t, int32_t> countPetFragments(const network::CharacterProfile& profile)
{
    // Summed in 64 bits so that an addition can pass the int32_t limit before it is capped.
    std::unordered_map<int32_t, int64_t> sums;
    for (const network::CharacterInventoryBag& bag : profile.inventories) {
        if (bag.type != "petfragment")
            continue;
        for (const network::CharacterInventoryItem& item : bag.items) {
            // A fragment's template id is its pet's id times 100: 20100 belongs to pet 201, while
            // 20101 is skipped because it is not a multiple of 100.
            if (item.type != 7 || item.templateId <= 0 || item.templateId % 100 != 0)
                continue;
            const int32_t pet = item.templateId / 100;
            // A petId below 1 counts as unset, and the id derived from the template is used. A set
            // petId has to agree with it: item 20100 with petId 305 is left out of both pets'
            // counts.
            const int32_t owner = item.petId >= 1 ? item.petId : pet;
            if (owner != pet)
                continue;
            int64_t& sum = sums[pet];
            // A negative quantity adds nothing instead of lowering the total, and the total stops
            // at the cap.
            sum = std::min<int64_t>(kCountLimit, sum + std::max<int64_t>(0, item.quantity));
        }
    }
    std::unordered_map<int32_t, int32_t> counts;
    for (const auto& [pet, sum] : sums)
        counts[pet] = static_cast<int32_t>(sum);
    return counts;
}

// Filters the handbook to the exchangeable ranks, then puts the pets the player has most fragments
// of first.
std::vector<PetHandbookEntry> exchangeCatalog(const std::unordered_map<int32_t, int32_t>& counts)
{
    std::vector<PetHandbookEntry> catalog;
    for (const PetHandbookEntry& row : allHandbookPets())
        if (exchangeRank(row.rankLetter))
            catalog.push_back(row);
    // Uses find rather than operator[], because the map is const and a missing pet must read as
    // zero.
    const auto owned = [&counts](const PetHandbookEntry& e) {
        const auto it = counts.find(e.templateId);
        return it == counts.end() ? 0 : it->second;
    };
    // Fragments held decide first, then rank, then the higher template id. An A pet with 12
    // fragments thus precedes an SSS pet with none, and the last step keeps the order of otherwise
    // equal pets stable between rebuilds.
    std::sort(catalog.begin(), catalog.end(), [&owned](const PetHandbookEntry& a, const PetHandbookEntry& b) {
        if (owned(a) != owned(b))
            return owned(a) > owned(b);
        const int32_t wa = rankSortOrder(a.rankLetter);
        const int32_t wb = rankSortOrder(b.rankLetter);
        if (wa != wb)
            return wa > wb;
        return a.templateId > b.templateId;
    });
    return catalog;
}

PetExchangeDialog* PetExchangeDialog::create(const network::CharacterProfile& profile)
{
    auto* dialog = new (std::nothrow) PetExchangeDialog();
    // The nothrow allocation can give null, so the pointer is tested before initWithProfile is
    // called on it.
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initWithProfile(profile));
}

PetExchangeDialog::~PetExchangeDialog() = default;

// The order matters: the catalog sets pageCount and the counts, buildDialog creates the page view
// and dot holder, and only then is there something for renderCurrentPage to fill.
bool PetExchangeDialog::initWithProfile(const network::CharacterProfile& initial)
{
    if (!Node::init())
        return false;
    profile = initial;
    currentPage = 0;
    warmTextures();
    buildPetCatalog();
    buildDialog();
    renderCurrentPage();
    return true;
}

int32_t PetExchangeDialog::ownedFragments(int32_t templateId) const
{
    const auto it = fragmentCounts.find(templateId);
    return it == fragmentCounts.end() ? 0 : it->second;
}

// All images of the dialog, including those of the confirmation panel, are requested through this
// one loader.
cocos2d::Texture2D* PetExchangeDialog::loadTexture(const std::string& path)
{
    return textures.load(path);
}

cocos2d::Sprite* PetExchangeDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// With a null parent the button goes on rootNode, so such a call is valid only after buildDialog
// has created that node.
cocos2d::MenuItemSprite* PetExchangeDialog::createImageButton(const std::string& path, float width,
                                                              const cocos2d::Vec2& position,
                                                              const std::function<void()>& action,
                                                              cocos2d::Node* parent)
{
    return drawing::imageButton(loadTexture(path), cocos2d::Color3B(210, 235, 255), false, width, position, action,
                                parent ? parent : rootNode);
}

void PetExchangeDialog::warmTextures()
{
    for (const char* key : {"img8441", "img9501", "img9502", "img9510", "img9981", "img1356", "img7328", "img2064",
                            "img2070", "img2071", "img2072", "img2073"})
        loadTexture(imagePath(key));
    loadTexture("/assets/npc/201.bin");
    loadTexture("/assets/kernal/page-current.bin");
    loadTexture("/assets/kernal/page-other.bin");
}

// Rounds up to whole pages but keeps at least one: with six per page, 13 pets give 3 pages and an
// empty catalog gives 1. This keeps the range 0 to pageCount - 1 valid for the clamp in
// selectPage.
void PetExchangeDialog::buildPetCatalog()
{
    fragmentCounts = countPetFragments(profile);
    catalog = exchangeCatalog(fragmentCounts);
    pageCount = std::max(1, (static_cast<int>(catalog.size()) + PetsPerPage - 1) / PetsPerPage);
}

void PetExchangeDialog::buildDialog()
{
    removeAllChildren();
    // An open confirmation panel is a child and has just been removed, so the pointer must be
    // dropped with it.
    confirmOverlay = nullptr;
    const ui::ViewportLayout vp = ui::currentViewport();
    backdrop = cocos2d::ui::Layout::create();
    backdrop->setContentSize(vp.visible.size);
    backdrop->setPosition(vp.visible.origin);
    // The backdrop covers the visible area and swallows touches, so what lies beneath the dialog
    // does not react while it is open.
    backdrop->setTouchEnabled(true);
    backdrop->setSwallowTouches(true);
    backdrop->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(cocos2d::Color3B(6, 14, 24));
    backdrop->setBackGroundColorOpacity(160);
    addChild(backdrop, 0);

    const cocos2d::Size safe = vp.safe.size;
    // Fits a 980 by 600 design into 98 percent of the safe area, taking the tighter side. A 980 by
    // 600 area gives 0.98 * 1.015, about 0.995; on large screens the cap gives 1.05 * 1.015, about
    // 1.066. The 0.1 floors keep the scale above zero for an empty area.
    uiScale = std::min(1.05f, std::min(std::max(0.1f, safe.width * 0.98f) / 980.f,
                                       std::max(0.1f, safe.height * 0.98f) / 600.f)) *
              1.015f;
    // The origin sits at the centre of the safe area, so the positions of its direct children are
    // offsets from there in design units.
    rootNode = cocos2d::Node::create();
    rootNode->setName("pet-exchange-root");
    rootNode->setPosition(vp.safe.getMidX(), vp.safe.getMidY());
    rootNode->setScale(uiScale);
    addChild(rootNode, 1);

    if (cocos2d::Sprite* guide = createSprite("/assets/npc/201.bin")) {
        ui::fitHeight(guide, 490);
        guide->setPosition(-335, 25);
        rootNode->addChild(guide, 5);
    }
    if (cocos2d::Sprite* plate = createSprite(imagePath("img9502"))) {
        ui::stretch(plate, 300, 134);
        plate->setPosition(-335, -220);
        rootNode->addChild(plate, 6);
        if (cocos2d::Label* hint = ui::createGameLabel(localVi[vi::kPetExchangeHint], 18)) {
            hint->setTextColor(cocos2d::Color4B(90, 48, 22, 255));
            hint->setAlignment(cocos2d::TextHAlignment::CENTER);
            // Measured from the plate's lower left corner, since the label is the plate's child
            // and not the root's.
            hint->setPosition(164, 73);
            plate->addChild(hint, 1);
        }
    }

    contentNode = cocos2d::Node::create();
    contentNode->setPosition(150, 0);
    contentNode->setScale(1.075f);
    rootNode->addChild(contentNode, 2);
    if (cocos2d::Sprite* frame = createSprite(imagePath("img8441"))) {
        frame->setRotation(180);
        ui::stretch(frame, 640, 500);
        contentNode->addChild(frame, 1);
    }
    if (auto* close = createImageButton(imagePath("img1356"), 64, cocos2d::Vec2(306, 236), [this] { dismiss(); },
                                        contentNode))
        close->setName("pet-exchange-close");

    pageView = cocos2d::ui::PageView::create();
    pageView->setContentSize(cocos2d::Size(612, 410));
    pageView->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    pageView->setPosition(cocos2d::Vec2(0, 22));
    pageView->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    pageView->setBounceEnabled(true);
    pageView->setInertiaScrollEnabled(true);
    pageView->setScrollBarEnabled(false);
    pageView->setClippingEnabled(true);
    pageView->setName("pet-exchange-pages");
    // A swipe changes the page without going through selectPage, so the index is read back once
    // scrolling has settled, and the dots are redrawn to match.
    pageView->addEventListener(static_cast<cocos2d::ui::ScrollView::ccScrollViewCallback>(
        [this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
            if (type != cocos2d::ui::ScrollView::EventType::AUTOSCROLL_ENDED || !pageView)
                return;
            currentPage = static_cast<int>(pageView->getCurrentPageIndex());
            renderPaginationDots();
        }));
    contentNode->addChild(pageView, 3);

    dotsNode = cocos2d::Node::create();
    dotsNode->setName("pet-exchange-dots");
    dotsNode->setPosition(0, -213);
    contentNode->addChild(dotsNode, 4);
}

// Despite its name this rebuilds all the pages, not just the visible one, then returns to
// currentPage.
void PetExchangeDialog::renderCurrentPage()
{
    if (!pageView)
        return;
    pageView->removeAllPages();
    const cocos2d::Size size(612, 410);
    const int total = static_cast<int>(catalog.size());
    for (int p = 0; p < pageCount; ++p) {
        auto* page = cocos2d::ui::Layout::create();
        page->setContentSize(size);
        // The last page may be short: with 13 pets and six per page, page 2 holds 13 - 12 = 1
        // cell. An empty catalog leaves its single page blank.
        for (int j = 0; j < std::min(PetsPerPage, total - p * PetsPerPage); ++j) {
            const PetHandbookEntry& entry = catalog[p * PetsPerPage + j];
            const int32_t owned = ownedFragments(entry.templateId);
            const int32_t needed = shardRequirementForRank(entry.rankLetter);
            auto* cell = cocos2d::Node::create();
            cell->setName("pet-exchange-cell-" + std::to_string(entry.templateId));
            // Adds the offsets to the page centre (306, 205). Cell 0 lands at (155, 337) and cell
            // 3, second column and middle row, at (457, 205).
            cell->setPosition(306 + kColumnX[j % 2], 205 + kRowY[j / 2]);
            page->addChild(cell, 1);
            if (cocos2d::Sprite* card = createSprite(imagePath("img9501"))) {
                ui::stretch(card, 294, 122);
                cell->addChild(card, 1);
            }
            ui::CollectionSlotData data;
            data.itemType = 7;
            data.templateId = entry.templateId;
            data.rank = entry.rankLetter;
            data.iconPath = petIconPath(entry.templateId);
            ui::addCollectionSlotVisual(cell, data, 88, cocos2d::Vec2(-98, 9),
                                        [this](const std::string& path) { return createSprite(path); }, 2);
            if (cocos2d::Label* label =
                    ui::createGameLabel(localization::formatText(localVi[vi::kCountOfTotal], owned, needed), 19)) {
                label->setTextColor(cocos2d::Color4B(120, 70, 35, 255));
                label->setPosition(-98, -47);
                label->setName("pet-exchange-count");
                cell->addChild(label, 3);
            }
            if (cocos2d::Label* name = ui::createGameLabel(captionOf(entry), 21.786f)) {
                name->setTextColor(cocos2d::Color4B(255, 190, 34, 255));
                name->enableOutline(cocos2d::Color4B(126, 76, 17, 255), 1);
                name->setPosition(47, 37);
                name->setName("pet-exchange-name");
                // Shrinks a long name to fit the card; a short one keeps its size and is not
                // enlarged.
                if (name->getContentSize().width > 115.14f)
                    name->setScale(115.14f / name->getContentSize().width);
                cell->addChild(name, 3);
            }
            // The callback needs its own copy because setProfile replaces the catalog that entry
            // refers to. The two counts are captured as well and stay correct because a new
            // profile redraws the cells.
            const PetHandbookEntry copy = entry;
            auto* button = createImageButton(
                imagePath("img7328"), 106, cocos2d::Vec2(51, -24),
                [this, copy, owned, needed] { handleSummon(copy, owned, needed); }, cell);
            if (button) {
                button->setName("pet-exchange-summon");
                const float width = button->getContentSize().width;
                // The normal and selected images each get their own caption sprite, as a node can
                // have only one parent and the text must show in both states.
                for (cocos2d::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
                    if (cocos2d::Sprite* caption = createSprite(imagePath("img9981"))) {
                        ui::fitWidth(caption, width * 0.56f);
                        caption->setPosition(image->getContentSize().width / 2, image->getContentSize().height / 2);
                        image->addChild(caption, 1);
                    }
                }
            }
        }
        pageView->addPage(page);
    }
    pageView->setCurrentPageIndex(currentPage);
    renderPaginationDots();
}

// Redrawn from scratch on each page change, since the current page's dot uses a different image. A
// single page shows no dots.
void PetExchangeDialog::renderPaginationDots()
{
    if (!dotsNode)
        return;
    dotsNode->removeAllChildren();
    if (pageCount <= 1)
        return;
    for (int i = 0; i < pageCount; ++i) {
        const char* path = i == currentPage ? "/assets/kernal/page-current.bin" : "/assets/kernal/page-other.bin";
        // Dots stand 28 apart and are centred on the holder: three pages give x = -28, 0 and 28.
        if (auto* dot = createImageButton(path, 21, cocos2d::Vec2((1 - pageCount) * 14.f + 28.f * i, 0),
                                          [this, i] { selectPage(i); }, dotsNode))
            dot->setName("pet-exchange-dot-" + std::to_string(i));
    }
}

// Out-of-range pages are clamped, and choosing the current page does nothing.
void PetExchangeDialog::selectPage(int page)
{
    page = std::clamp(page, 0, pageCount - 1);
    if (page == currentPage)
        return;
    const int previous = currentPage;
    currentPage = page;
    if (pageView) {
        // A neighbouring page slides in over 0.18 s; a more distant one is shown at once, without
        // scrolling through those between.
        if (std::abs(page - previous) <= 1)
            pageView->scrollToPage(page, 0.18f);
        else
            pageView->setCurrentPageIndex(page);
    }
    renderPaginationDots();
}

void PetExchangeDialog::toast(const std::string& text, float yOffset)
{
    ui::GameNotification::showHorizontallyCenteredOn(
        this, contentNode, text, ui::GameNotification::Options(ui::GameNotification::Notice, 2.2f, yOffset));
}

// Holding exactly the required number is enough: for an SS pet 30 opens the confirmation, 29 only
// shows the notice.
void PetExchangeDialog::handleSummon(const PetHandbookEntry& entry, int32_t owned, int32_t required)
{
    if (owned >= required)
        showSummonConfirmation(entry, required);
    else
        toast(localVi[vi::kPetExchangeNotEnough], 40);
}

void PetExchangeDialog::showSummonConfirmation(const PetHandbookEntry& entry, int32_t required)
{
    // One panel at a time; confirmOverlay doubles as the open flag and is cleared by
    // closeSummonConfirmation.
    if (confirmOverlay)
        return;
    const char* name = captionOf(entry);
    ui::ConfirmationPanel panel;
    panel.shadeName = kConfirmName;
    panel.contentName = "pet-exchange-confirm-panel";
    panel.messageName = "pet-exchange-question";
    panel.cancelName = "pet-exchange-cancel";
    panel.acceptName = "pet-exchange-confirm-button";
    panel.closeName = "pet-exchange-confirm-close";
    panel.message = localization::formatText(localVi[vi::kPetExchangeQuestion], required, name, name);
    panel.cancelText = localVi[vi::kCancel];
    panel.confirmText = localVi[vi::kConfirm];
    // This dialog's captions keep their height.
    panel.captionFit = ui::ConfirmationPanel::CaptionFit::Height;
    panel.captionExtent = 26;
    // The panel is added to the dialog itself, not to rootNode, so it does not inherit the scale
    // and has to be given it. Its z of 20 puts it above the root's 1.
    panel.scale = uiScale;
    panel.z = 20;
    const PetHandbookEntry copy = entry;
    confirmOverlay = ui::addConfirmationPanel(
        this, panel, [this](const std::string& path) { return loadTexture(path); },
        [this](const std::string& path, float width, const cocos2d::Vec2& position, std::function<void()> action,
               cocos2d::Node* parent) { return createImageButton(path, width, position, action, parent); },
        [this, copy] { submitSummon(copy); }, [this] { closeSummonConfirmation(); });
}

void PetExchangeDialog::closeSummonConfirmation()
{
    if (!confirmOverlay)
        return;
    cocos2d::ui::Layout* overlay = confirmOverlay;
    // The pointer is cleared before the removal, so a repeated call during it returns at the check
    // above.
    confirmOverlay = nullptr;
    overlay->removeFromParent();
}

void PetExchangeDialog::submitSummon(const PetHandbookEntry& entry)
{
    // The panel stays open while the request runs, so a second press on confirm must not spend
    // fragments twice.
    if (summonPending)
        return;
    summonPending = true;
    retain(); // until the reply is handled
    network::GameApiClient::instance().summonPetFromFragments(
        profile.accountId, entry.templateId,
        [this](bool ok, const network::PetFragmentSummonResult& result, const network::ApiError& error) {
            // Cleared before the reply is handled and even when the dialog is no longer running;
            // otherwise later summons and dismiss would stay blocked.
            summonPending = false;
            // If the dialog has left the running scene, the reply changes nothing here: no profile
            // update, no notice and no reveal.
            if (isRunning())
                onSummonReply(ok, result.hasCharacter ? &result.character : nullptr, result.pet, error.code,
                              error.message.empty() && error.code.empty() ? std::string()
                                                                          : error.displayMessage());
            // Balances the retain and must come last, as it may destroy the dialog.
            release();
        });
}

// The character may be null when the reply carried no profile; the reveal is still shown then, but
// the counts stay as they were. On failure the confirmation panel stays open, so the player can
// try again or cancel.
void PetExchangeDialog::onSummonReply(bool ok, const network::CharacterProfile* character,
                                      const network::BallMachinePetReward& pet, const std::string& code,
                                      const std::string& message)
{
    if (!ok) {
        // Here the request failed but the session holds a resynced profile, so the dialog and its
        // owner take that one before the notice appears.
        if (code == "MUTATION_EXPIRED_RESYNCED") {
            const network::CharacterProfile committed = network::GameApiClient::instance().session().profile;
            setProfile(committed);
            if (onProfileUpdated)
                onProfileUpdated(committed);
        }
        toast(message.empty() ? std::string(localVi[vi::kPetExchangeSummonFailed]) : message, 20);
        return;
    }
    closeSummonConfirmation();
    if (character) {
        const network::CharacterProfile updated = *character;
        setProfile(updated);
        if (onProfileUpdated)
            onProfileUpdated(updated);
    }
    ballmachine::PetRewardItem item;
    item.instanceId = std::to_string(pet.instanceId);
    item.petTemplateId = pet.petTemplateId;
    item.name = pet.name;
    item.rank = pet.rank;
    item.rankId = pet.rankId;
    item.classId = pet.classId;
    item.assetUrl = pet.assetUrl;
    // Without an icon of its own the pet uses its template id as the icon name.
    item.iconAsset = pet.iconAsset.empty() ? std::to_string(pet.petTemplateId) : pet.iconAsset;
    item.quote = pet.quote;
    item.newForCollection = true;
    item.alreadyCollected = false;
    ballmachine::RewardDialogOptions options;
    options.revealMode = 2;
    options.hasBonus = false;
    options.primaryReward = item;
    options.rewards = {item};
    // Pushing keeps the present scene on the stack, so the player comes back to it when the reveal
    // is popped. If no scene could be made, the summon still stands and a notice says so.
    if (auto* scene = ballmachine::BallMachineRewardDialog::createScene(options, {}, {}, {}))
        cocos2d::Director::getInstance()->pushScene(
            cocos2d::TransitionFade::create(0.2f, scene, cocos2d::Color3B::BLACK));
    else
        toast(localVi[vi::kPetExchangeNoReveal], 20);
}

// Can be called again after dismiss, which hides the dialog without removing it: visibility and
// the backdrop's touch are both restored here.
void PetExchangeDialog::present(std::function<void()> closed,
                                std::function<void(const network::CharacterProfile&)> updated)
{
    onClose = std::move(closed);
    onProfileUpdated = std::move(updated);
    setVisible(true);
    if (backdrop)
        backdrop->setTouchEnabled(true);
    if (rootNode) {
        // Also cancels a closing animation still under way, and with it the pending close
        // callback.
        rootNode->stopAllActions();
        rootNode->setScale(uiScale * 0.92f);
        rootNode->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.24f, uiScale)));
    }
}

// Refused while a summon is pending, so that its result can still be shown.
void PetExchangeDialog::dismiss()
{
    if (summonPending)
        return;
    closeSummonConfirmation();
    if (backdrop)
        backdrop->setTouchEnabled(false);
    // The callback is copied into the closing action, so a later present that replaces onClose
    // does not alter this close. It runs after hiding, as the last step.
    const std::function<void()> closed = onClose;
    const auto finish = [this, closed] {
        setVisible(false);
        if (closed)
            closed();
    };
    if (!rootNode) {
        finish();
        return;
    }
    rootNode->stopAllActions();
    rootNode->runAction(cocos2d::Sequence::create(
        cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.15f, uiScale * 0.82f)),
        cocos2d::CallFunc::create(finish), nullptr));
}

// An equal, non-empty content stamp means nothing changed, and the player's page is kept. An empty
// stamp cannot prove that, so it always rebuilds. A rebuild returns to the first page, as order
// and page count may differ.
void PetExchangeDialog::setProfile(const network::CharacterProfile& next)
{
    if (!next.contentStamp.empty() && next.contentStamp == profile.contentStamp)
        return;
    profile = next;
    currentPage = 0;
    buildPetCatalog();
    if (pageView)
        renderCurrentPage();
}

} // namespace qarn::pet
