/*
 * Builds the beast screen from a ClanBeastViewData copy. initialize stores the data and runs
 * setupUi, which preloads the pictures, builds the panel and ends in renderData; that in turn
 * makes one card per beast through createClanBeastItem. The card function knows nothing of the
 * dialog: it gets a sprite loader and a click callback, and the callback leads back to worship and
 * the donation dialog. The _cards node marks success, since it stays null when the pictures cannot
 * be preloaded.
 */
#include "features/clan/ClanBeastDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "features/clan/ClanDrawing.h"
#include "features/clan/ClanTechnologyDialog.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/DonationDialog.h"
#include "renderer/CCTexture2D.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::clan {
namespace {

namespace vi = localization::vi;
using localization::localVi;

// Used for the card itself and, with its sides swapped, for the rotated background; the grid
// positions in renderData are worked out from this size too.
const cocos2d::Size kBeastCardSize(462, 226);
// Shared by the track, the fill and the number, so the three stay on top of one another.
const cocos2d::Vec2 kBeastBarCentre(100, 31);
const cocos2d::Color4B kBeastTextColour(111, 78, 28, 255);

} // namespace

const char* clanElementName(int32_t element)
{
    switch (element) {
    case 1: return localVi[vi::kClanElementFire];
    case 2: return localVi[vi::kClanElementWind];
    case 3: return localVi[vi::kClanElementEarth];
    default: return localVi[vi::kClanElementWater];
    }
}

// Loads the pictures first and builds afterwards, so a missing one returns null before any part of
// the card exists. Text and progress come from `beast` as it is now; a change needs a new card.
cocos2d::Node* createClanBeastItem(const ClanBeastItemData& beast, const ClanSpriteLoader& loader, bool canWorship,
                                   const std::function<void(const ClanBeastItemData&)>& onWorship)
{
    if (!loader)
        return nullptr;
    cocos2d::Sprite* frame = loader(clanImagePath("img7325"));
    cocos2d::Sprite* portrait = loader(beast.portraitPath);
    cocos2d::Sprite* track = loader(clanImagePath("img9003"));
    cocos2d::Sprite* fill = loader(clanImagePath("img9004"));
    cocos2d::Sprite* face = loader(clanImagePath("img7367"));
    cocos2d::Sprite* caption = loader(clanImagePath(beast.worshipped ? "img90098" : "img90054"));
    if (!frame || !portrait || !track || !fill || !face || !caption)
        return nullptr;

    auto* card = cocos2d::ui::Layout::create();
    card->setName("clan-beast-card-" + beast.key);
    card->setContentSize(kBeastCardSize);
    card->setAnchorPoint(cocos2d::Vec2::ZERO);

    const cocos2d::Size t = frame->getTexture()->getContentSize();
    // The nine-slice is made 226 wide and 462 high, then turned by 90 degrees to cover the 462 by
    // 226 card. The corners keep 16 points of the texture on each side, so a 100 by 60 texture
    // stretches a middle of 68 by 28.
    if (auto* background = clanNineSlice(frame->getTexture(), cocos2d::Rect(16, 16, t.width - 32, t.height - 32),
                                         cocos2d::Size(kBeastCardSize.height, kBeastCardSize.width))) {
        background->setName("clan-beast-card-background");
        background->setRotation(90);
        background->setPosition(cocos2d::Vec2(kBeastCardSize.width / 2, kBeastCardSize.height / 2));
        card->addChild(background, 0);
    }
    const cocos2d::Size p = portrait->getContentSize();
    // Fits the portrait into a 162 square without distortion, and enlarges small ones as well. A
    // 200 by 400 picture gets min(0.81, 0.405) and shows as 81 by 162. The check avoids dividing
    // by zero.
    if (p.width > 0 && p.height > 0)
        portrait->setScale(std::min(162 / p.width, 162 / p.height));
    portrait->setName("clan-beast-portrait");
    portrait->setPosition(cocos2d::Vec2(100, 139));
    card->addChild(portrait, 2);

    clanLabel(card, beast.name, 29, cocos2d::Vec2(195, 194), 145, "clan-beast-name",
              cocos2d::Color4B(105, 75, 42, 255));
    clanLabel(card, localization::formatText(localVi[vi::kClanMemberLevelFormat], std::max(1, beast.level)), 27,
              cocos2d::Vec2(350, 194), 90, "clan-beast-level", cocos2d::Color4B(144, 80, 42, 255));
    const std::string bonusText = localization::formatText(
        localVi[vi::kClanBeastBonusFormat], clanElementName(beast.element), std::max(0, beast.bonusPercent));
    if (cocos2d::Label* bonus = clanLabel(card, bonusText, 23, cocos2d::Vec2(195, 171), 246, "clan-beast-bonus",
                                          cocos2d::Color4B(219, 191, 80, 255))) {
        // A fixed box: what does not fit is cut, not shrunk.
        bonus->setAnchorPoint(cocos2d::Vec2(0, 1));
        bonus->setScale(1);
        // With the top-left anchor the box hangs from y 171 down to 109. Two lines of 25 take 50
        // of its 62 points, so a third is cut.
        bonus->setDimensions(246, 62);
        bonus->setLineHeight(25);
        bonus->setOverflow(cocos2d::Label::Overflow::CLAMP);
    }

    track->setName("clan-beast-progress-track");
    ui::stretch(track, 162, 22);
    track->setPosition(kBeastBarCentre);
    card->addChild(track, 1);
    auto* bar = cocos2d::ProgressTimer::create(fill);
    bar->setType(cocos2d::ProgressTimer::Type::BAR);
    // A midpoint at the left edge and a change rate along x alone make the bar grow from left to
    // right at full height.
    bar->setMidpoint(cocos2d::Vec2(0, 0.5f));
    bar->setBarChangeRate(cocos2d::Vec2(1, 0));
    ui::stretch(bar, 162, 22);
    bar->setPosition(kBeastBarCentre);
    bar->setName("clan-beast-progress-fill");
    bar->setPercentage(clanProgressPercent(beast.progress, beast.progressGoal));
    card->addChild(bar, 2);
    if (cocos2d::Label* value = clanLabel(card, clanProgressText(beast.progress, beast.progressGoal), 20,
                                          kBeastBarCentre, 158, "clan-beast-progress-value",
                                          cocos2d::Color4B::WHITE)) {
        value->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        value->enableOutline(cocos2d::Color4B(70, 45, 35, 230), 1);
    }

    auto* button = cocos2d::ui::Button::create();
    button->setName("clan-beast-worship");
    // Without this the button would take its size from its own texture, and it has none; the face
    // is a child sprite.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(cocos2d::Size(102, 62));
    button->setPosition(cocos2d::Vec2(390, 49));
    // Lets the grey set below reach the face and caption, which are children of the button.
    button->setCascadeColorEnabled(true);
    // The allowance is common to the four cards, while `worshipped` closes just this one.
    const bool enabled = canWorship && !beast.worshipped;
    button->setEnabled(enabled);
    ui::stretch(face, 102, 62);
    face->setPosition(cocos2d::Vec2(51, 31));
    button->addChild(face);
    const cocos2d::Size c = caption->getContentSize();
    if (c.width > 0 && c.height > 0)
        caption->setScale(std::min(80 / c.width, 34 / c.height));
    caption->setName("clan-beast-worship-caption");
    caption->setPosition(cocos2d::Vec2(51, 31));
    button->addChild(caption, 1);
    if (!enabled)
        button->setColor(cocos2d::Color3B(165, 165, 165));
    // The listener owns copies of the beast and the callback, so it does not depend on the
    // arguments or on the view data staying in place.
    button->addClickEventListener([beast, onWorship](cocos2d::Ref*) {
        if (onWorship)
            onWorship(beast);
    });
    card->addChild(button, 4);
    return card;
}

ClanBeastDialog::~ClanBeastDialog() = default;

ClanBeastDialog* ClanBeastDialog::create(const ClanBeastViewData& data)
{
    auto* dialog = new (std::nothrow) ClanBeastDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(data));
}

// Sample data. The local table must have as many rows as data.beasts, because the loop runs over
// the latter. The row index is also the element, so the rows are water, fire, wind and earth in
// that order, and the bonus percent equals the level.
ClanBeastViewData ClanBeastDialog::previewData()
{
    struct Beast {
        const char* key;
        const char* name;
        const char* portrait;
        int32_t level;
        int64_t progress;
        int64_t goal;
    };
    const Beast beasts[] = {
        {"hydra", "Hydra", "img10934", 2, 1120, 24000},
        {"phoenix", "Phoenix", "img10935", 3, 680, 36000},
        {"griffin", "Griffin", "img10936", 2, 1480, 24000},
        {"behemoth", "Behemoth", "img10937", 2, 700, 24000},
    };
    ClanBeastViewData data;
    for (size_t i = 0; i < data.beasts.size(); ++i) {
        ClanBeastItemData& b = data.beasts[i];
        b.key = beasts[i].key;
        b.name = beasts[i].name;
        b.portraitPath = clanImagePath(beasts[i].portrait);
        b.element = static_cast<int32_t>(i);
        b.level = beasts[i].level;
        b.bonusPercent = beasts[i].level;
        b.progress = beasts[i].progress;
        b.progressGoal = beasts[i].goal;
    }
    return data;
}

// _data has to be stored before setupUi, which reads the portrait paths from it.
bool ClanBeastDialog::initialize(const ClanBeastViewData& data)
{
    if (!BaseDialog::init())
        return false;
    setName(kNodeName);
    _data = data;
    setupUi();
    return _cards != nullptr;
}

void ClanBeastDialog::setupUi()
{
    std::vector<std::string> paths;
    for (const char* name :
         {"img6301", "img7325", "img7367", "img90054", "img90098", "img1356", "img10931", "img9003", "img9004"})
        paths.push_back(clanImagePath(name));
    // Portraits come from the data, so they are added to the fixed list; one that fails to preload
    // can therefore stop the whole dialog.
    for (const ClanBeastItemData& beast : _data.beasts)
        paths.push_back(beast.portraitPath);
    if (!preload(paths))
        return;
    cocos2d::Node* panel = buildPanel("clan-beast-panel", cocos2d::Size(kPanelWidth, kPanelHeight), 1, 30,
                                      cocos2d::Size(1044, 700), "img6301", clanOverlayCaps, "clan-beast-background");
    if (cocos2d::Sprite* title = image(clanImagePath("img10931"))) {
        title->setName("clan-beast-title");
        ui::fitWidth(title, 310);
        title->setPosition(cocos2d::Vec2(500, 614));
        panel->addChild(title, 2);
    }
    _cards = cocos2d::Node::create();
    _cards->setName("clan-beast-content");
    panel->addChild(_cards, 2);
    addCloseButton("clan-beast-close", cocos2d::Vec2(988, 608), 70, panel, 5);
    closeOnBackKeyUnlessDonating();
    renderData();
}

// Clears the card area and fills it again from _data, so it can be called repeatedly. It does
// nothing before setupUi has made _cards.
void ClanBeastDialog::renderData()
{
    if (!_cards)
        return;
    _cards->removeAllChildren();
    const ClanSpriteLoader loader = [this](const std::string& path) { return image(path); };
    for (size_t i = 0; i < _data.beasts.size(); ++i) {
        cocos2d::Node* card = createClanBeastItem(_data.beasts[i], loader, _data.remainingWorships > 0,
                                                  [this](const ClanBeastItemData& beast) { worship(beast); });
        // A card that could not be built leaves its place empty; the others keep their positions
        // because these depend on the index.
        if (!card)
            continue;
        // Indexes 0 to 3 land at (30, 350), (508, 350), (30, 108) and (508, 108). With cards of
        // 462 by 226 that leaves 16 points between columns and between rows.
        card->setPosition(cocos2d::Vec2(i % 2 == 0 ? 30 : 508, i < 2 ? 350 : 108));
        _cards->addChild(card);
    }
    clanLabel(_cards, localVi[vi::kClanBeastHint], 25, cocos2d::Vec2(30, 70), 940, "clan-beast-hint",
              kBeastTextColour);
    clanLabel(_cards,
              localization::formatText(localVi[vi::kClanBeastRemainingFormat], std::max(0, _data.remainingWorships)),
              25, cocos2d::Vec2(30, 37), 940, "clan-beast-remaining", kBeastTextColour);
}

// Checks the conditions again rather than relying on the disabled button. The debounce comes last,
// so clicks refused for another reason do not reach it. No count or progress in _data changes
// here.
void ClanBeastDialog::worship(const ClanBeastItemData& beast)
{
    if (_closing || beast.worshipped || _data.remainingWorships <= 0 || !checkClickDebounce(kClanClickDebounce))
        return;
    audio::AudioService::instance().playUiClick();
    openDonationDialog();
}

void ClanBeastDialog::openDonationDialog()
{
    showDonation(clanDonationTiers(clanImagePath("img5439"), localVi[vi::kClanDonationExperienceFormat]));
}

} // namespace qarn::clan
