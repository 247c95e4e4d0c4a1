// The arena dialog's drawing: the panel built once, the content rebuilt from the view, the
// buttons, images and texts, the two waiting spinners and the Back key.
#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/ccUtils.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaChallengeDialog.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/arena/ArenaDialog.h"
#include "features/arena/ArenaDialogDrawing.h"
#include "features/arena/ArenaItemTemplates.h"
#include "features/arena/ArenaLeaderboardDialog.h"
#include "features/arena/ArenaReportsDialog.h"
#include "features/arena/ArenaRulesDialog.h"
#include "features/shop/ShopDialog.h"
#include "animation/BinAnimationPlayer.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::arena {

namespace {

using cocos2d::Color4B;
using cocos2d::Vec2;
using localization::localVi;
namespace vi = localization::vi;

// The fixed coordinates in this layout are points inside this panel size; the panel's scale alone
// adapts them to the screen.
const cocos2d::Size kArenaLayoutPanelSize(817, 579);
const Color4B kBrown(82, 62, 44, 255);
const Color4B kArenaLayoutGold(255, 224, 101, 255);
const Color4B kOutline(70, 47, 35, 255);
// Exactly four rows of kRowHeight fit the window: 4 * 98 = 392.
const cocos2d::Size kListSize(604, 392);
constexpr float kRowHeight = 98.f;
// Upper bound on the row nodes built in one render; opponents past it are not drawn.
constexpr size_t kMaxRows = 100;

// The position is the label's centre unless the caller changes the anchor afterwards, as the honor
// texts do to line up by an edge. Null when no label could be made.
cocos2d::Label* text(cocos2d::Node* parent, const std::string& string, float size, const Vec2& position,
                     const Color4B& colour, bool outline)
{
    cocos2d::Label* label = ui::createGameLabel(string, size);
    if (!label)
        return nullptr;
    label->setTextColor(colour);
    if (outline)
        label->enableOutline(kOutline, 1);
    label->setPosition(position);
    parent->addChild(label, 4);
    return label;
}

// Builds a label only to read its width and never attaches it; a label that can't be made counts
// as 0 wide.
float measure(const std::string& string, float size)
{
    cocos2d::Label* label = ui::createGameLabel(string, size);
    return label ? label->getContentSize().width : 0.f;
}


// The part of a caption image that is drawn, and how it sits on its button. button() divides
// height and drop by the button's scale, so they come out in panel units whatever size the button
// texture has.
struct CaptionCut {
    const char* name;
    cocos2d::Rect rect;
    float height; // on-screen pixels
    float drop; // on-screen pixels below the centre
};
// Looked up by caption image name in button(); a caption image without an entry is drawn whole.
const CaptionCut kCaptionCuts[] = {
    {"img9925", cocos2d::Rect(3, 6, 108, 24), 23.f, 0.f},
    {"img90095", cocos2d::Rect(1, 8, 111, 25), 23.f, 3.f},
    {"img9930", cocos2d::Rect(1, 5, 82, 30), 28.f, 2.5f},
};

} // namespace

// Builds the lasting parts once: panel, close button, content node and key listener. Later changes
// go through render(), which replaces only what is under _arenaContent.
void ArenaDialog::setupUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    // The tightest of three limits wins. A 1280x720 safe area gives 1240/850 = 1.46 and 680/615 =
    // 1.11, so height decides; on 1024x768 both exceed 1.15 and the cap applies. The 850 is wider
    // than the panel's 817 because the close button reaches 802 + 32 = 834.
    const float scale = std::min({1.15f, (viewport.safe.size.width - 40.f) / 850.f,
                                  (viewport.safe.size.height - 40.f) / 615.f});
    _panel = arenaPanel("arena-panel", kArenaLayoutPanelSize, scale, 8.f, _content);
    // The background and the close button are required. If either fails, setup ends before
    // _uiReady is set and before the content node exists.
    if (!image(arenaImagePath("img7801"), 817, Vec2(kArenaLayoutPanelSize.width / 2, kArenaLayoutPanelSize.height / 2), _panel, 0))
        return;
    if (!button("arena-close", "img1356", 64, Vec2(802, 568), std::string(), std::string(), _panel,
                [this] { dismiss(nullptr); }))
        return;
    _arenaContent = cocos2d::Node::create();
    _arenaContent->setName("arena-content");
    _panel->addChild(_arenaContent, 1);
    // Needs _arenaContent in place, since it clears and fills that node without checking it.
    render();
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE)
            return;
        event->stopPropagation();
        onBackKey();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    // Set last, so true means that panel, close button, content and key listener all exist.
    _uiReady = true;
}

// Takes a full path, unlike button(), which takes an image name and builds the path itself. A
// failed load is logged and gives null, so render() can go on without that picture.
cocos2d::Sprite* ArenaDialog::image(const std::string& path, float width, const Vec2& position,
                                    cocos2d::Node* parent, int z)
{
    std::string error;
    cocos2d::Texture2D* texture = loadTextureSafe(path, "main", &error);
    if (!texture) {
        cocos2d::log("Arena image unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return arenaSprite(texture, width, position, parent, z);
}

// Adds the shared click behaviour and a caption to arenaMenuButton. The caption image is
// preferred; the text is used when no image is named or its texture can't be loaded. Null when the
// button's own texture is missing.
cocos2d::MenuItemSprite* ArenaDialog::button(const std::string& name, const std::string& imageName, float width,
                                             const Vec2& position, const std::string& caption,
                                             const std::string& captionImage, cocos2d::Node* parent,
                                             std::function<void()> onClick)
{
    std::string error;
    const std::string path = arenaImagePath(imageName);
    cocos2d::Texture2D* texture = loadTextureSafe(path, "main", &error);
    if (!texture) {
        cocos2d::log("Arena image unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    cocos2d::MenuItemSprite* item = arenaMenuButton(texture, cocos2d::Color3B(210, 235, 255), width, position, parent,
                                                    10, [this, onClick = std::move(onClick)] {
                                                        // Taps that arrive while the dialog is closing are
                                                        // dropped, with no sound and no action.
                                                        if (_closing)
                                                            return;
                                                        audio::AudioService::instance().playUiClick();
                                                        if (onClick)
                                                            onClick();
                                                    });
    item->setName(name);
    // Content size is the unscaled size. The caption becomes a child of the item and inherits its
    // scale, so the sizes below are worked out in item units and corrected by itemScale.
    const cocos2d::Size itemSize = item->getContentSize();
    const float itemScale = item->getScale();
    const Vec2 centre(itemSize.width / 2, itemSize.height / 2);
    cocos2d::Texture2D* captionTexture =
        captionImage.empty() ? nullptr : loadTextureSafe(arenaImagePath(captionImage), "main", nullptr);
    if (captionTexture) {
        const CaptionCut* cut = nullptr;
        for (const CaptionCut& c : kCaptionCuts) {
            if (captionImage == c.name)
                cut = &c;
        }
        cocos2d::Sprite* sprite = cut ? cocos2d::Sprite::createWithTexture(captionTexture, cut->rect)
                                      : cocos2d::Sprite::createWithTexture(captionTexture);
        if (sprite && sprite->getContentSize().width > 0 && sprite->getContentSize().height > 0) {
            sprite->setName("arena-caption-" + captionImage);
            if (cut) {
                // Dividing by itemScale cancels the scale inherited from the button. With a cut 24
                // high, a wanted height of 23 and a button at 0.5, the sprite gets 23 / 12 = 1.92
                // and shows 24 * 1.92 * 0.5 = 23 high. A drop of 3 likewise becomes 6 item units.
                sprite->setScale(cut->height / (sprite->getContentSize().height * itemScale));
                sprite->setPosition(Vec2(centre.x, centre.y - cut->drop / itemScale));
            } else {
                // A caption without a cut spans 70% of the button's width, whatever the button's
                // scale.
                sprite->setScale(0.7f * itemSize.width / sprite->getContentSize().width);
                sprite->setPosition(centre);
            }
            item->addChild(sprite, 3);
        }
    } else if (!caption.empty()) {
        if (cocos2d::Label* label = ui::createGameLabel(caption, 23)) {
            label->enableOutline(kOutline, 1);
            label->setPosition(centre);
            // The inverse scale shows the text at its true size, unless it would pass 88% of the
            // button. For an item 200 wide at scale 0.5, a 120 wide label would take 240 item
            // units, over the limit of 176, so it gets 176 / 120 = 1.47 instead of 2.
            float labelScale = 1.f / itemScale;
            const float inItem = label->getContentSize().width * labelScale;
            if (inItem > 0.88f * itemSize.width)
                labelScale = 0.88f * itemSize.width / label->getContentSize().width;
            label->setScale(labelScale);
            item->addChild(label, 3);
        }
    }
    return item;
}

// Throws away the whole content and rebuilds it from _view and the loading and claiming flags.
// Nodes from an earlier render are gone afterwards, so no pointer to them may be kept across this
// call.
void ArenaDialog::render()
{
    _claimButton = nullptr;
    // Runs while _opponentList still points to a live list; the pointer is cleared only after the
    // children are removed.
    stopListScroll();
    _arenaContent->removeAllChildren();
    _opponentList = nullptr;
    cocos2d::Node* c = _arenaContent;
    const ArenaViewData& v = _view;

    button("arena-leaderboard", "img7328", 112, Vec2(102, 522), localVi[vi::kArenaLeaderboardCaption], "img9929", c,
           [this] { showLeaderboard(); });

    // Handed to the podium and row builders so that they share one way of loading. Unlike image(),
    // it gives null without logging.
    const ArenaSpriteLoader loader = [this](const std::string& path) -> cocos2d::Sprite* {
        cocos2d::Texture2D* texture = loadTextureSafe(path, "main", nullptr);
        return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    };
    const ArenaPlayerTap inspect = [this](const ArenaPlayerViewData& p) { showCharacter(p); };
    for (const ArenaPlayerViewData& entry : v.podium) {
        // An entry without a valid rank or a name leaves its place empty.
        if (entry.rank <= 0 || entry.name.empty())
            continue;
        if (cocos2d::Node* card = createArenaPodiumItem(entry, loader, inspect)) {
            // The rank sets the place, not the order in the view: ranks 1, 2 and 3 land at y 335,
            // 176 and 17.
            card->setPosition(Vec2(0, 335.f - 159.f * static_cast<float>(entry.rank - 1)));
            c->addChild(card, 3);
        }
    }

    // Any gender text other than "female" takes the second image.
    if (cocos2d::Sprite* art = image(arenaImagePath(v.gender == "female" ? "img7836" : "img7835"), 152, Vec2(209, 415),
                                     c, 2)) {
        art->setName("arena-character-artwork");
        // With the anchor at the corner, the position given above becomes the lower left corner.
        // The scale below then replaces the width fit made by image(), so the figure is 151 high.
        art->setAnchorPoint(Vec2::ZERO);
        if (art->getContentSize().height > 0)
            art->setScale(151.f / art->getContentSize().height);
    }

    // The honor line: caption, value and cap, centred on a measure of the widest usual text.
    const float lineWidth = measure(localization::formatText(localVi[vi::kArenaHonorMeasure], 0, 5000), 22);
    auto* line = cocos2d::Node::create();
    line->setName("arena-honor-line");
    line->setPosition(Vec2(536.f - lineWidth / 2 - 30.f, 543));
    c->addChild(line, 4);
    float x = 0;
    if (cocos2d::Label* caption = text(line, localVi[vi::kArenaHonorCaption], 22, Vec2::ZERO, kArenaLayoutGold, true)) {
        caption->setAnchorPoint(Vec2(0.f, 0.5f));
        x = caption->getContentSize().width + 8;
    }
    float valueWidth = 0;
    if (cocos2d::Label* value = text(line, std::to_string(std::max(0, v.honor)), 22, Vec2(x, 0), kArenaLayoutGold, true)) {
        value->setName("arena-honor-value");
        value->setAnchorPoint(Vec2(0.f, 0.5f));
        valueWidth = value->getContentSize().width;
    }
    // The value's slot is at least as wide as the cap, or as 5000 if that is larger, so the cap
    // text doesn't shift when the value gains a digit.
    const float capX = x + std::max(valueWidth, measure(std::to_string(std::max(5000, v.honorCap)), 22)) + 14;
    float capWidth = 0;
    if (cocos2d::Label* cap =
            text(line, localization::formatText(localVi[vi::kArenaHonorCapFormat], std::max(0, v.honorCap)), 22,
                 Vec2(capX, 0), kArenaLayoutGold, true)) {
        cap->setName("arena-honor-cap");
        cap->setAnchorPoint(Vec2(0.f, 0.5f));
        capWidth = cap->getContentSize().width;
    }
    line->setContentSize(cocos2d::Size(capX + capWidth, 28));
    // A line wider than 454 is shrunk as a whole. The node's anchor is its left end, so the start
    // stays where it is.
    if (capX + capWidth > 454)
        line->setScale(454 / (capX + capWidth));

    // Placed by a fixed sample too, 40 honor per 30 minutes, so other amounts keep the same left
    // edge.
    const float incomeWidth = measure(localization::formatText(localVi[vi::kArenaHonorIncomeFormat], 40, 30), 22);
    if (cocos2d::Label* income =
            text(c,
                 localization::formatText(localVi[vi::kArenaHonorIncomeFormat], std::max(0, v.honorPerPeriod),
                                          std::max(1, v.periodMinutes)),
                 22, Vec2(494.f - incomeWidth / 2 - 30.f, 509), kArenaLayoutGold, true)) {
        income->setName("arena-honor-income");
        income->setAnchorPoint(Vec2(0.f, 0.5f));
        if (income->getContentSize().width > 338)
            income->setScale(338 / income->getContentSize().width);
    }

    // A passed deadline shows as zero, not as a negative time; 125 seconds are passed on as 2 and
    // 5.
    const long long seconds = std::max<int64_t>(0, v.remainingSeconds);
    cocos2d::Label* countdown =
        text(c, localization::formatText(localVi[vi::kArenaCountdownFormat], seconds / 60, seconds % 60), 21,
             Vec2(657, 486), Color4B(89, 233, 230, 255), false);
    if (countdown) {
        countdown->setName("arena-honor-countdown");
        // Anchored on the right, so a longer text grows away from the claim button.
        countdown->setAnchorPoint(Vec2(1.f, 0.5f));
    }

    image(arenaImagePath("img7830"), 47, Vec2(250, 446), c, 2);
    createArenaRankNumber(v.ownRank, 35, Vec2(322, 444), c);

    _claimButton = button("arena-honor-claim", v.honorClaimable ? "img7705" : "img10990", 112, Vec2(738, 508),
                          localVi[vi::kClaimReward], std::string(), c, [this] { claimHonor(); });
    if (_claimButton) {
        // Disabled also while a claim is under way, so a second tap can't start another one.
        _claimButton->setEnabled(v.honorClaimable && !_claiming);
        if (countdown)
            countdown->setPositionX(_claimButton->getPositionX() -
                                    _claimButton->getContentSize().width * _claimButton->getScale() / 2 - 25);
    }
    button("arena-reports", "img7328", 110, Vec2(494, 443), localVi[vi::kArenaReportsCaption], "img9925", c,
           [this] { showReports(); });
    button("arena-honor-shop", "img7328", 112, Vec2(614, 443), localVi[vi::kArenaHonorShopCaption], "img90095", c,
           [this] { showHonorShop(); });
    button("arena-rules", "img7328", 112, Vec2(738, 443), localVi[vi::kArenaRulesCaption], "img9930", c,
           [this] { showRules(); });

    auto* list = cocos2d::ui::ScrollView::create();
    list->setName("arena-opponents");
    list->setContentSize(kListSize);
    list->setPosition(Vec2(199, 18));
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(false);
    list->setScrollBarEnabled(false);
    list->setClippingEnabled(true);
    const size_t count = std::min(kMaxRows, v.opponents.size());
    // Never smaller than the window, because rows are placed from the top of the inner area down.
    // Ten opponents give 980, with the first row at 882 and the last at 0; two give 392, with rows
    // at 294 and 196, so a short list still starts at the top.
    const float inner = std::max(kListSize.height, kRowHeight * static_cast<float>(count));
    list->setInnerContainerSize(cocos2d::Size(kListSize.width, inner));
    const ArenaPlayerTap challenge = [this](const ArenaPlayerViewData& p) { showChallenge(p); };
    for (size_t i = 0; i < count; ++i) {
        cocos2d::Node* row = createArenaOpponentItem(v.opponents[i], loader, challenge, inspect);
        row->setPosition(Vec2(0, inner - kRowHeight * static_cast<float>(i + 1)));
        list->addChild(row);
    }
    // With an account, the "no opponents" text waits for the first loaded state, so an empty list
    // isn't announced while the answer is still pending.
    if (count == 0 && (_profile.accountId < 1 || _stateLoaded)) {
        if (cocos2d::Label* empty = ui::createGameLabel(localVi[vi::kArenaNoOpponents], 22)) {
            empty->setTextColor(kBrown);
            empty->setPosition(Vec2(kListSize.width / 2, kListSize.height / 2));
            list->addChild(empty, 4);
        }
    }
    // Needs the inner size set above. Every render ends at the top, so a caller that wants to keep
    // the scroll position must restore it afterwards.
    list->jumpToTop();
    c->addChild(list, 3);
    _opponentList = list;

    // Only the first load shows the spinner; later refreshes leave the present content uncovered.
    // This comes after _opponentList is set because setLoading centres the spinner on the list.
    if (_stateLoading && !_stateLoaded)
        setLoading(kStateLoading, true);
}

// Shows or clears one waiting overlay, identified by its name. It hangs on the panel and not on
// the content node, so a render doesn't remove it.
void ArenaDialog::setLoading(const std::string& name, bool show)
{
    cocos2d::Node* host = _panel ? _panel : static_cast<cocos2d::Node*>(this);
    if (!show) {
        ui::clearCharacterInspectionWaiting(host, name);
        return;
    }
    ui::showCharacterInspectionWaiting(host, name);
    // Only the state spinner is moved over the opponent list; the other overlays keep their
    // default placement.
    if (name != kStateLoading || !_opponentList)
        return;
    cocos2d::Node* overlay = host->getChildByName(name);
    auto* spinner = overlay ? dynamic_cast<animation::BinAnimationPlayer*>(
                                  overlay->getChildByName("character-inspection-animation-5801"))
                            : nullptr;
    // Without the expected animation node the overlay stays up as it was made.
    if (!spinner)
        return;
    const cocos2d::Size size = _opponentList->getContentSize();
    // Going through world space accounts for the different parents and scales of list and overlay.
    // Subtracting the bounds offset centres the visible drawing on the list, not the animation's
    // origin.
    const Vec2 world = _opponentList->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    spinner->setPosition(overlay->convertToNodeSpace(world) - spinner->getVisibleBoundsCenterOffset());
}

// Closes one layer per key press: the first open overlay found in this order takes the key, and
// the arena itself goes only when none is open. The overlays are looked up by name among this
// dialog's direct children, so a new one must be added there under its name and listed here.
void ArenaDialog::onBackKey()
{
    if (auto* character = dynamic_cast<ArenaCharacterDialog*>(getChildByName(ArenaCharacterDialog::kNodeName))) {
        // The character view closes its own top layer first, so it may take more than one press to
        // leave.
        character->closeTopLayer();
        return;
    }
    for (const char* name :
         {ArenaLeaderboardDialog::kNodeName, ArenaReportsDialog::kNodeName, ArenaChallengeDialog::kNodeName}) {
        if (auto* dialog = dynamic_cast<ui::BaseDialog*>(getChildByName(name))) {
            dialog->dismiss(nullptr);
            return;
        }
    }
    // The shop has no back key of its own.
    if (auto* honorShop = dynamic_cast<shop::ShopDialog*>(getChildByName(kHonorShopName))) {
        honorShop->dismiss();
        return;
    }
    if (auto* rules = dynamic_cast<ui::BaseDialog*>(getChildByName(ArenaRulesDialog::kNodeName))) {
        rules->dismiss(nullptr);
        return;
    }
    // A second press during closing doesn't start another dismissal.
    if (!_closing)
        dismiss(nullptr);
}

} // namespace qarn::arena
