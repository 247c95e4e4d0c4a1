// The hub: its entries and rules, the fitted panel with the paged cards, the tap and help rules of
// a card, the tap chain that opens the tower and the treasure hunt, the page arrows and the badges.
#include "features/challenges/ChallengeDialog.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "features/challenges/ChallengeWidgets.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TrialTowerDialog.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/ActivityRulesDialog.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/ViewportLayout.h"

namespace qarn::challenge {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;
using localization::localVi;

constexpr float kPanelWidth = 870.f;
constexpr float kPanelHeight = 520.f;
// One page holds three card slots of 272, and 3 * 272 = 816. update() divides the scroll offset by
// this same width to find the page.
constexpr float kPageWidth = 816.f;
constexpr float kPageHeight = 496.f;
constexpr float kCardWidth = 260.f;
constexpr float kCardHeight = 432.f;
// A touch that ends this far or farther from where it began counts as a drag and not as a tap.
// Moving by (6, 8) is a distance of 10 and still a tap; (9, 12) is 15 and is ignored.
constexpr float kTapSlop = 14.f;
// The help button's area in card coordinates, measured from the card's centre: x 80 to 148 and y
// 160 to 236. It has to match the size and centre of the help hitbox built in createItemNode().
const cocos2d::Rect kHelpRect(114.f - 34.f, 198.f - 38.f, 68.f, 76.f);
const cocos2d::Color3B kDimmed(115, 115, 115);

// Loaded in init() before the dialog is built. An image that is not listed, such as img25048, is
// loaded when its card is created.
const char* const kWarmImages[] = {
    "/assets/imgs/img007.bin",   "/assets/imgs/img1356.bin",  "/assets/imgs/img5401.bin",  "/assets/imgs/img5410.bin",
    "/assets/imgs/img7202.bin",  "/assets/imgs/img5739.bin",  "/assets/imgs/img6717.bin",  "/assets/imgs/img8219.bin",
    "/assets/imgs/img5406.bin",  "/assets/imgs/img5407.bin",  "/assets/imgs/img5408.bin",  "/assets/imgs/img5409.bin",
    "/assets/imgs/img5442.bin",  "/assets/imgs/img8501.bin",  "/assets/imgs/img10623.bin", "/assets/imgs/img26025.bin",
    "/assets/imgs/img10944.bin", "/assets/imgs/img1353.bin"};

using Rules = std::array<const char*, 3>;

// Each row is key, title and rules text. The table is built on the first call and then kept for
// the whole process, so the row pointers that challengeRules() returns stay valid. Rows are found
// by key, and their order need not match that of the cards.
const std::array<Rules, 10>& rulesTable()
{
    static const std::array<Rules, 10> entries = {{
        {"treasure_hunt", localVi[vi::kChallengeRulesTreasureHuntTitle], localVi[vi::kChallengeRulesTreasureHunt]},
        {"boss_battle", localVi[vi::kChallengeRulesBossTitle], localVi[vi::kChallengeRulesBoss]},
        {"spirit_master_path", localVi[vi::kChallengeRulesSpiritMasterTitle], localVi[vi::kChallengeRulesSpiritMaster]},
        {"trial_tower", localVi[vi::kChallengeRulesTrialTowerTitle], localVi[vi::kChallengeRulesTrialTower]},
        {"theme_battle", localVi[vi::kChallengeRulesThemeTitle], localVi[vi::kChallengeRulesTheme]},
        {"gym", localVi[vi::kChallengeRulesGymTitle], localVi[vi::kChallengeRulesGym]},
        {"secret_realm", localVi[vi::kChallengeRulesSecretRealmTitle], localVi[vi::kChallengeRulesSecretRealm]},
        {"element_battle", localVi[vi::kChallengeRulesElementTitle], localVi[vi::kChallengeRulesElement]},
        {"wealth_battle", localVi[vi::kChallengeRulesWealthTitle], localVi[vi::kChallengeRulesWealth]},
        {"evolution_temple", localVi[vi::kChallengeRulesTempleTitle], localVi[vi::kChallengeRulesTemple]},
    }};
    return entries;
}

// Builds the hub's fixed entries from the rows below; row order gives both the ids, from 0, and
// the order of the cards. Badge counts are not set here: applyChallengeBadges() fills them in from
// a profile.
std::vector<ChallengeItemData> makeDefaultChallengeItems()
{
    struct Row {
        const char* key;
        size_t title;
        const char* image;
        int32_t level;
        bool open;
        bool timer;
        const char* overlay;
    };
    static const Row rows[] = {
        {"treasure_hunt", vi::kChallengeTitleTreasureHunt, "img5739", 10, true, false, ""},
        {"spirit_master_path", vi::kChallengeTitleSpiritMaster, "img25048", 10, false, false, ""},
        {"boss_battle", vi::kChallengeTitleBoss, "img6717", 16, false, true, ""},
        {"trial_tower", vi::kChallengeTitleTrialTower, "img8219", 18, true, false, ""},
        {"theme_battle", vi::kChallengeTitleTheme, "img5408", 22, false, true, "img5442"},
        {"gym", vi::kChallengeTitleGym, "img8501", 28, false, false, ""},
        {"secret_realm", vi::kChallengeTitleSecretRealm, "img10623", 30, false, false, ""},
        {"element_battle", vi::kChallengeTitleElement, "img21002", 40, false, false, ""},
        {"wealth_battle", vi::kChallengeTitleWealth, "img26025", 42, false, false, ""},
        {"evolution_temple", vi::kChallengeTitleTemple, "img31008", 50, false, false, ""},
    };
    std::vector<ChallengeItemData> items;
    int32_t id = 0;
    for (const Row& row : rows) {
        ChallengeItemData item;
        item.id = id++;
        item.key = row.key;
        item.title = localVi[row.title];
        item.imagePath = widgets::imagePath(row.image);
        // One flag in the row drives both implemented and enabled. accessOf() passes the two on
        // separately, together with the unlock level.
        item.unlockLevel = row.level;
        item.implemented = row.open;
        item.enabled = row.open;
        item.showsTimer = row.timer;
        item.timerText = row.timer ? "00:00:00" : "";
        if (const Rules* rules = challengeRules(row.key))
            item.rulesText = (*rules)[2];
        // An empty overlay name means no overlay, and createItemNode() tests the path for
        // emptiness in the same way.
        if (*row.overlay)
            item.overlayImagePath = widgets::imagePath(row.overlay);
        if (item.key == "theme_battle")
            item.themeImages = {widgets::imagePath("img5406"), widgets::imagePath("img5407"),
                                widgets::imagePath("img5408"), widgets::imagePath("img5409")};
        items.push_back(std::move(item));
    }
    return items;
}

// Writes the profile's count into the tower's entry and leaves the other entries as they are. A
// negative count becomes 0, which createItemNode() takes as no badge.
void applyChallengeBadges(std::vector<ChallengeItemData>& items, const network::CharacterProfile& profile)
{
    for (ChallengeItemData& item : items) {
        if (item.key == "trial_tower")
            item.badgeCount = std::max(0, profile.trialTower.mysteryCount);
    }
}

// The one place where an entry is checked against a profile. The card list, the look of a card,
// the tap and the badge total all go through it, so they follow the same rule.
server::ServerFeatureAccess accessOf(const ChallengeItemData& item, const network::CharacterProfile& profile)
{
    return server::ServerCatalogStorage::instance().featureAccess(item.key, profile.level, item.unlockLevel,
                                                                  item.implemented, item.enabled);
}

// Every "%d" becomes "…": the rules never get their numbers filled.
std::string withoutNumbers(std::string text)
{
    // The search restarts from the front after each replacement. It ends because the inserted text
    // holds no "%d".
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d"))
        text.replace(at, 2, "…");
    return text;
}

void toast(cocos2d::Node* host, const std::string& text)
{
    ui::GameNotification::show(host, text, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f));
}

// Makes an invisible touch widget centred on a point. With swallow set, the touch stops here;
// without it, the touch also reaches what lies beneath, so a drag that begins on a card can still
// turn the page.
cocos2d::ui::Layout* touchArea(const cocos2d::Size& size, const Vec2& centre, const char* name, bool swallow)
{
    auto* area = cocos2d::ui::Layout::create();
    area->setName(name);
    area->setContentSize(size);
    area->setAnchorPoint(Vec2(0.5f, 0.5f));
    area->setPosition(centre);
    area->setTouchEnabled(true);
    area->setSwallowTouches(swallow);
    area->setPropagateTouchEvents(!swallow);
    return area;
}

} // namespace

// Finds the row for a key by linear search; null when there is none. Callers must test for null
// before reading the title or the text.
const std::array<const char*, 3>* challengeRules(const std::string& key)
{
    for (const Rules& row : rulesTable()) {
        if (key == row[0])
            return &row;
    }
    return nullptr;
}

std::vector<ChallengeItemData> defaultChallengeItems() { return makeDefaultChallengeItems(); }

// The dialog is handed out autoreleased, so the caller has to add or retain it. A failed init()
// deletes it and gives null; deleting a null pointer is harmless when the allocation itself
// failed.
ChallengeDialog* ChallengeDialog::create(const network::CharacterProfile& profile, std::function<void()> onClosed)
{
    auto* dialog = new (std::nothrow) ChallengeDialog();
    if (dialog && dialog->init(profile, std::move(onClosed))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

ChallengeDialog::~ChallengeDialog() = default;

bool ChallengeDialog::init(const network::CharacterProfile& p, std::function<void()> closed)
{
    if (!cocos2d::Node::init())
        return false;
    profile = p;
    onClosed = std::move(closed);
    items = makeDefaultChallengeItems();
    // The badges go in before buildDialog(), because the cards read their counts as they are
    // created.
    applyChallengeBadges(items, profile);
    warmTextures();
    buildDialog();
    scheduleUpdate();
    return true;
}

// Sums the badges for a profile from a fresh set of entries, without touching a dialog's state. It
// uses the same enabled test as populateItems(), so an entry that gets no card does not add to the
// total.
int32_t ChallengeDialog::totalBadgeCount(const network::CharacterProfile& profile)
{
    std::vector<ChallengeItemData> items = makeDefaultChallengeItems();
    applyChallengeBadges(items, profile);
    int32_t total = 0;
    for (const ChallengeItemData& item : items) {
        if (accessOf(item, profile).enabled)
            total += std::max(0, item.badgeCount);
    }
    return total;
}

void ChallengeDialog::warmTextures()
{
    for (const char* path : kWarmImages)
        loadTexture(path);
}

cocos2d::Texture2D* ChallengeDialog::loadTexture(const std::string& path)
{
    return widgets::loadLogged(textures, path, "ChallengeDialog");
}

// These pointers do not own their nodes. They are cleared before removeAllChildren() so that none
// is left pointing at a destroyed child.
void ChallengeDialog::resetVisualReferences()
{
    backdrop = nullptr;
    root = nullptr;
    pageView = nullptr;
    leftArrow = nullptr;
    rightArrow = nullptr;
    arrowMenu = nullptr;
}

// A null parent means the panel root, so root must exist before a button is made without a parent
// of its own.
cocos2d::MenuItem* ChallengeDialog::createImageButton(const std::string& path, float width, const Vec2& position,
                                                       std::function<void()> action, cocos2d::Node* parent)
{
    return widgets::imageButton(loadTexture(path), width, position, std::move(action), parent ? parent : root);
}

// Builds the whole node tree anew, replacing whatever was there. The backdrop goes beneath the
// root, the frame and the page view go into the root, and the arrows sit above the pages. Images
// that fail to load are left out and the rest is still built.
void ChallengeDialog::buildDialog()
{
    resetVisualReferences();
    removeAllChildren();
    const ui::ViewportLayout viewport = ui::currentViewport();

    // The first callback reads root when it is called and answers null while the dialog is
    // closing, so the panel is not offered during the closing animation.
    backdrop = widgets::createBackdrop(
        cocos2d::Size(kPanelWidth, kPanelHeight), [this]() -> cocos2d::Node* { return closing ? nullptr : root; },
        [this]() { dismiss(); });
    addChild(backdrop, 0);

    // The largest scale that fits the safe area with a margin of 12 across and 24 down, capped by
    // the preferred scale. A safe area of 800 by 480 gives 788 / 870 = 0.906 and 456 / 520 =
    // 0.877, so the height decides. The floor of 0.1 keeps the scale positive on a tiny view.
    baseScale = std::min(PreferredDialogScale, std::min(std::max(0.1f, viewport.safe.size.width - 12) / kPanelWidth,
                                                        std::max(0.1f, viewport.safe.size.height - 24) / kPanelHeight));
    root = cocos2d::Node::create();
    root->setName("challenge-dialog-root");
    root->setPosition(Vec2(viewport.safe.getMidX(), viewport.safe.getMidY() - 28));
    root->setScale(baseScale);
    root->setCascadeOpacityEnabled(true);
    addChild(root, 2);

    if (cocos2d::Texture2D* frame = loadTexture("/assets/imgs/img007.bin")) {
        auto* sprite = cocos2d::Sprite::createWithTexture(frame);
        ui::stretch(sprite, kPanelWidth, kPanelHeight);
        root->addChild(sprite, 1);
    }
    if (cocos2d::Texture2D* header = loadTexture("/assets/imgs/img5401.bin")) {
        auto* sprite = cocos2d::Sprite::createWithTexture(header);
        sprite->setPosition(Vec2(0, 256));
        root->addChild(sprite, 10);
    }
    if (cocos2d::MenuItem* close = createImageButton("/assets/imgs/img1356.bin", 68, Vec2(427, 252),
                                                     [this] { dismiss(); }, nullptr))
        close->setName("challenge-close");

    pageView = cocos2d::ui::PageView::create();
    pageView->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    pageView->setBounceEnabled(true);
    pageView->setInertiaScrollEnabled(true);
    pageView->setScrollBarEnabled(false);
    pageView->setClippingEnabled(true);
    pageView->setContentSize(cocos2d::Size(kPageWidth, kPageHeight));
    pageView->setAnchorPoint(Vec2(0.5f, 0.5f));
    pageView->setPosition(Vec2(0, -5));
    pageView->addEventListener([this](cocos2d::Ref*, cocos2d::ui::PageView::EventType) { updateNavigationArrows(); });
    root->addChild(pageView, 5);

    arrowMenu = cocos2d::Menu::create();
    arrowMenu->setPosition(Vec2::ZERO);
    root->addChild(arrowMenu, 25);
    leftArrow = createImageButton("/assets/imgs/img10944.bin", 50, Vec2(-423, -5), [this] {
        // The bound is tested in the callback too, so a click at the first page leaves currentPage
        // at 0; the right arrow does the same at the last page.
        if (currentPage > 0 && pageView) {
            --currentPage;
            pageView->scrollToPage(currentPage);
            updateNavigationArrows();
        }
    }, arrowMenu);
    rightArrow = createImageButton("/assets/imgs/img1353.bin", 52, Vec2(423, -5), [this] {
        if (currentPage < pageCount - 1 && pageView) {
            ++currentPage;
            pageView->scrollToPage(currentPage);
            updateNavigationArrows();
        }
    }, arrowMenu);
    // The arrows' callbacks already play the click.
    for (cocos2d::MenuItem* arrow : {leftArrow, rightArrow}) {
        if (!arrow)
            continue;
        // Both flags start false together because updateNavigationArrows() acts only when
        // visibility changes, and then sets the two as a pair.
        arrow->setVisible(false);
        arrow->setEnabled(false);
    }
    widgets::swingArrow(leftArrow, -423, -427);
    widgets::swingArrow(rightArrow, 423, 427);
    // Comes last, as it needs the page view and sets the arrows for the number of pages.
    populateItems();
}

// Rebuilds the pages from items and the current profile, then returns to the first page. It has to
// run after a change to either one, since a card keeps its own copy of its entry.
void ChallengeDialog::populateItems()
{
    if (!pageView)
        return;
    pageView->removeAllPages();
    // The pointers refer into items, which must not change until the cards below have been made.
    std::vector<const ChallengeItemData*> kept;
    for (const ChallengeItemData& item : items) {
        if (accessOf(item, profile).enabled)
            kept.push_back(&item);
    }
    // Rounds up to three cards a page: ten entries make four pages and two make one. With no entry
    // left there is still one empty page, so pageCount never falls below 1.
    pageCount = std::max(1, static_cast<int32_t>((kept.size() + 2) / 3));
    for (int32_t p = 0; p < pageCount; ++p) {
        auto* page = cocos2d::ui::Layout::create();
        page->setContentSize(cocos2d::Size(kPageWidth, kPageHeight));
        for (size_t i = static_cast<size_t>(p) * 3; i < std::min(kept.size(), static_cast<size_t>(p) * 3 + 3); ++i) {
            if (cocos2d::Node* card = createItemNode(*kept[i])) {
                // The slots' centres are 136, 408 and 680, halfway up the page. Cards are 260 wide
                // in slots of 272, which leaves a gap of 12 between neighbours.
                card->setPosition(Vec2(136 + 272 * static_cast<float>(i % 3), 248));
                page->addChild(card);
            }
        }
        pageView->addPage(page);
    }
    currentPage = 0;
    pageView->setCurrentPageIndex(0);
    updateNavigationArrows();
}

// Builds one card whose origin is its centre: a plain node is anchored at its origin, so the
// children are placed around (0, 0) despite the content size. The z orders matter for touch as
// well as for drawing, with the help hitbox at 30 above the tap area at 20.
cocos2d::Node* ChallengeDialog::createItemNode(const ChallengeItemData& entry)
{
    const server::ServerFeatureAccess access = accessOf(entry, profile);
    // Only the level decides the locked look. An entry whose level is reached but which is not
    // implemented appears undimmed, and its tap is answered with a notice.
    const bool open = access.levelReached;
    auto* card = cocos2d::Node::create();
    card->setName("challenge-card-" + entry.key);
    card->setContentSize(cocos2d::Size(kCardWidth, kCardHeight));

    cocos2d::Texture2D* art = loadTexture(entry.imagePath);
    if (art) {
        auto* sprite = cocos2d::Sprite::createWithTexture(art);
        ui::stretch(sprite, kCardWidth, kCardHeight);
        if (!open)
            sprite->setColor(kDimmed);
        card->addChild(sprite, 1);
    } else {
        // Stands in for missing art with a plain panel, and adds the title as text.
        auto* plain = cocos2d::ui::Layout::create();
        plain->setContentSize(cocos2d::Size(kCardWidth, kCardHeight));
        plain->setAnchorPoint(Vec2(0.5f, 0.5f));
        plain->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
        plain->setBackGroundColor(cocos2d::Color3B(24, 32, 48));
        plain->setBackGroundColorOpacity(240);
        card->addChild(plain, 1);
        if (cocos2d::Label* title = ui::createGameLabel(entry.title, 22)) {
            title->setName("challenge-card-title");
            // The panel's children count from its lower left corner, unlike the card's own, so
            // half the card size is added: (130, 382) lies 166 above the centre.
            title->setPosition(Vec2(kCardWidth / 2, kCardHeight / 2 + 166));
            title->setTextColor(cocos2d::Color4B(255, 220, 110, 255));
            title->enableBold();
            title->enableOutline(cocos2d::Color4B(60, 40, 10, 220), 2);
            plain->addChild(title, 3);
        }
    }
    const bool hasOverlay = !entry.overlayImagePath.empty();
    if (hasOverlay) {
        if (cocos2d::Texture2D* texture = loadTexture(entry.overlayImagePath)) {
            auto* overlay = cocos2d::Sprite::createWithTexture(texture);
            ui::fitWidth(overlay, 168);
            overlay->setPosition(Vec2(0, 52));
            if (!open)
                overlay->setColor(kDimmed);
            card->addChild(overlay, 5);
        }
    }
    if (entry.showsTimer && !entry.timerText.empty()) {
        if (cocos2d::Label* timer = ui::createGameLabel(entry.timerText, 25)) {
            timer->setName("challenge-card-timer");
            // The timer sits a little lower when an overlay is set, and this goes by the entry's
            // path even if the overlay's texture failed to load.
            timer->setPosition(Vec2(0, hasOverlay ? 27 : 36));
            timer->setTextColor(cocos2d::Color4B::WHITE);
            timer->enableBold();
            timer->enableOutline(cocos2d::Color4B(15, 25, 40, 240), 2);
            if (!open)
                timer->setColor(cocos2d::Color3B(140, 140, 140));
            card->addChild(timer, 6);
        }
    }
    cocos2d::Texture2D* helpTexture = loadTexture("/assets/imgs/img5410.bin");
    if (helpTexture) {
        auto* help = cocos2d::Sprite::createWithTexture(helpTexture);
        ui::fitWidth(help, 61);
        help->setPosition(Vec2(114, 198));
        card->addChild(help, 10);
        cocos2d::ui::Layout* hitbox = touchArea(cocos2d::Size(68, 76), Vec2(114, 198), "challenge-help-hitbox", true);
        // The entry is captured by value, so the listener does not depend on items staying
        // unchanged. The hitbox is captured as a plain pointer, as it owns this listener and a
        // counted reference would keep it alive through itself.
        hitbox->addTouchEventListener([this, hitbox, entry](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            // Both positions are in world coordinates, so the slop does not shrink or grow with
            // the panel's scale.
            if (hitbox->getTouchBeganPosition().distance(hitbox->getTouchEndPosition()) >= kTapSlop)
                return;
            audio::AudioService::instance().playUiClick();
            onHelpClicked(entry);
        });
        card->addChild(hitbox, 30);
    }
    if (entry.badgeCount > 0) {
        auto* badge = cocos2d::Node::create();
        badge->setName("challenge-item-badge");
        badge->setPosition(Vec2(-114, 202));
        if (cocos2d::Texture2D* texture = loadTexture("/assets/imgs/img7202.bin")) {
            auto* image = cocos2d::Sprite::createWithTexture(texture);
            ui::stretch(image, 44, 42);
            badge->addChild(image, 0);
        }
        auto* count = cocos2d::Label::createWithSystemFont(std::to_string(std::max(1, entry.badgeCount)), "Arial", 18);
        count->setName("challenge-item-badge-count");
        count->setTextColor(cocos2d::Color4B::WHITE);
        count->enableBold();
        count->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        badge->addChild(count, 1);
        card->addChild(badge, 12);
    }
    // Shows the level from the access result and not the entry's own default, so the text agrees
    // with the check that locked the card.
    if (!open) {
        if (cocos2d::Label* lock = ui::createGameLabel(
                widgets::formatNumber(localVi[vi::kChallengeLockLevel], access.unlockLevel), 19)) {
            lock->setName("challenge-lock-text");
            lock->setPosition(Vec2(0, -171));
            lock->setTextColor(cocos2d::Color4B(255, 235, 140, 255));
            lock->enableBold();
            lock->enableOutline(cocos2d::Color4B(45, 20, 10, 240), 2);
            card->addChild(lock, 17);
        }
    }
    // Covers the whole card without swallowing touches, which leaves dragging to the page view.
    cocos2d::ui::Layout* tapArea =
        touchArea(cocos2d::Size(kCardWidth, kCardHeight), Vec2::ZERO, "challenge-feature-hitbox", false);
    const bool helpLoaded = helpTexture != nullptr;
    tapArea->addTouchEventListener(
        [this, card, tapArea, entry, helpLoaded](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            // Brought into card coordinates because kHelpRect is given in them; this also undoes
            // the panel's scale and the page scroll.
            const Vec2 began = card->convertToNodeSpace(tapArea->getTouchBeganPosition());
            const Vec2 ended = card->convertToNodeSpace(tapArea->getTouchEndPosition());
            // A touch that starts or ends on the help button does not open the card. Without the
            // help image there is no button, and that corner then acts like the rest of the card.
            if (helpLoaded && (kHelpRect.containsPoint(began) || kHelpRect.containsPoint(ended)))
                return;
            if (tapArea->getTouchBeganPosition().distance(tapArea->getTouchEndPosition()) >= kTapSlop)
                return;
            audio::AudioService::instance().playUiClick();
            onCardClicked(entry);
        });
    card->addChild(tapArea, 20);
    return card;
}

// Checks in order: something already in the way, the level, whether the feature is available, and
// then which dialog to open. Access is worked out again at the tap, not remembered from when the
// card was built.
void ChallengeDialog::onCardClicked(const ChallengeItemData& entry)
{
    if (closing || getChildByName(ui::ActivityRulesDialog::kNodeName))
        return;
    const server::ServerFeatureAccess access = accessOf(entry, profile);
    if (!access.levelReached) {
        // The message that came with the access result is preferred; the local text with level and
        // title is used when it is empty.
        if (!access.message.empty()) {
            toast(this, access.message);
        } else {
            toast(this, localization::formatText(localVi[vi::kChallengeLockedTap], access.unlockLevel, entry.title));
        }
        return;
    }
    if (!access.implemented || !access.enabled) {
        toast(this, localVi[vi::kFeatureInProgress]);
        return;
    }
    if (entry.key == "trial_tower") {
        // The tower is looked up by name among the hub's children, so a second tap does not open
        // another one.
        if (getChildByName(TrialTowerDialog::kNodeName))
            return;
        TrialTowerDialog* tower = TrialTowerDialog::create();
        if (!tower) {
            toast(this, localVi[vi::kTrialTowerImagesMissing]);
            return;
        }
        // Set before the tower is shown, so that a count reported while it opens is not missed.
        tower->setBadgeChangedCallback([this](int32_t count) { relayTowerBadge(count); });
        tower->show(this, kTrialTowerZ);
        return;
    }
    if (entry.key == "treasure_hunt") {
        TreasureHuntDialog* hunt = TreasureHuntDialog::create(profile, {});
        cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
        if (!hunt || !running)
            return;
        // The hunt goes into the running scene and not under the hub, so dismiss() does not close
        // it. Its closing callback takes it out of the scene.
        running->addChild(hunt, kTreasureHuntZ);
        hunt->present([hunt] { hunt->removeFromParent(); });
        return;
    }
    // Reached by an entry that passes the access checks but has no dialog to open here.
    toast(this, localVi[vi::kFeatureInProgress]);
}

// Carries the tower's count into the profile copy first, since both the cards and the total are
// worked out from it. The listener is told last and gets the total over the enabled entries, not
// the tower's count alone.
void ChallengeDialog::relayTowerBadge(int32_t count)
{
    profile.trialTower.mysteryCount = std::max(0, count);
    applyChallengeBadges(items, profile);
    populateItems();
    if (onBadgeCount)
        onBadgeCount(totalBadgeCount(profile));
}

// Title and text come from the rules table when it knows the key, otherwise from the entry itself.
// One rules dialog at a time: a tap while one is open does nothing.
void ChallengeDialog::onHelpClicked(const ChallengeItemData& entry)
{
    if (getChildByName(ui::ActivityRulesDialog::kNodeName))
        return;
    const Rules* rules = challengeRules(entry.key);
    const std::string body = withoutNumbers(rules ? (*rules)[2] : entry.rulesText);
    const std::string title = rules ? (*rules)[1] : entry.title;
    if (ui::ActivityRulesDialog* dialog = ui::ActivityRulesDialog::create(title, body))
        dialog->show(this, kRulesZ);
}

// Follows the page view while it is dragged or scrolls, so the arrows change during the movement
// as well as at its end.
void ChallengeDialog::update(float dt)
{
    cocos2d::Node::update(dt);
    if (!pageView || pageCount <= 0)
        return;
    const float x = pageView->getInnerContainerPosition().x;
    // The inner container moves left as later pages come into view, hence the minus sign. At x =
    // -500 the result is 500 / 816 = 0.61, which rounds to page 1. Clamping covers the bounce
    // beyond the first and last pages.
    const int32_t page = std::clamp(static_cast<int32_t>(std::lround(-x / kPageWidth)), 0, pageCount - 1);
    if (page != currentPage) {
        currentPage = page;
        updateNavigationArrows();
    }
}

void ChallengeDialog::updateNavigationArrows()
{
    if (!pageView || pageCount <= 0)
        return;
    // Keeps the index valid before it is compared with the ends. With a single page both tests
    // fail and both arrows stay hidden.
    currentPage = std::clamp(currentPage, 0, pageCount - 1);
    auto show = [](cocos2d::MenuItem* arrow, bool visible) {
        if (arrow && arrow->isVisible() != visible) {
            arrow->setVisible(visible);
            arrow->setEnabled(visible);
        }
    };
    show(leftArrow, currentPage > 0);
    show(rightArrow, currentPage < pageCount - 1);
}

// Takes a new profile while the hub exists. The badges are refreshed before the cards are rebuilt,
// because the cards copy them.
void ChallengeDialog::setProfile(const network::CharacterProfile& p)
{
    profile = p;
    applyChallengeBadges(items, profile);
    populateItems();
}

// Shows the hub again after a close or for the first time. A null callback keeps the one given
// earlier, and the cards are rebuilt so that they match the present access rules.
void ChallengeDialog::present(std::function<void()> closed)
{
    if (closed)
        onClosed = std::move(closed);
    closing = false;
    populateItems();
    setVisible(true);
    if (root) {
        // Also drops a closing animation still under way; its last step would otherwise call
        // finishClose() and hide the hub that has just been opened.
        root->stopAllActions();
        root->setScale(baseScale * 0.92f);
        root->setOpacity(0);
        root->runAction(cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, baseScale)),
                                               cocos2d::FadeIn::create(0.12f), nullptr));
    }
    if (backdrop) {
        // The layer's own colour carries the 170; its node opacity scales it.
        backdrop->stopAllActions();
        backdrop->setOpacity(0);
        backdrop->runAction(cocos2d::FadeIn::create(0.12f));
    }
}

// Starts the closing animation once; further calls are ignored until finishClose() or present()
// clears the flag. The hub is hidden and not removed, so it can be presented again.
void ChallengeDialog::dismiss()
{
    if (closing)
        return;
    closing = true;
    // The dialogs it opened over itself close with it: left open in the hidden hub, their touch
    // swallowing would take every later tap.
    for (const char* name : {TrialTowerDialog::kNodeName, ui::ActivityRulesDialog::kNodeName})
        if (auto* child = dynamic_cast<ui::BaseDialog*>(getChildByName(name)))
            child->dismiss({});
    if (backdrop)
        backdrop->runAction(cocos2d::FadeOut::create(0.1f));
    // Without a panel there is no animation to end in finishClose(), so it is called directly.
    if (!root) {
        finishClose();
        return;
    }
    root->stopAllActions();
    // The shrink and the fade run together and the step lasts as long as the longer one, 0.12.
    // finishClose() follows it, so the hub is not hidden halfway through.
    root->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.12f, baseScale * 0.88f)),
                               cocos2d::FadeOut::create(0.1f), nullptr),
        cocos2d::CallFunc::create([this] { finishClose(); }), nullptr));
}

void ChallengeDialog::finishClose()
{
    setVisible(false);
    closing = false;
    // Calls a copy, because the callback may set a new onClosed through present() or destroy the
    // dialog. For the same reason it comes last and no member is used after it.
    if (std::function<void()> closed = onClosed)
        closed();
}

} // namespace qarn::challenge
