/*
 * Shows five personality rows, filled from built-in samples until connectServer supplies an
 * account and then from the server's state. A tap on a row picks a notice, a request or one of two
 * cards; a connected card's button opens a confirmation, and agreeing to it sends the request. All
 * server traffic goes through request and comes back in onReply, with _busy allowing one request
 * at a time. A successful reply replaces _state and rebuilds the whole panel, so no node pointer
 * may be kept across it. dismiss closes an open card before it closes the panel.
 */
#include "GuardianPersonalityDialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "core/WeakCallback.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

using namespace cocos2d;
namespace vi = qarn::localization::vi;

namespace qarn::guardian {

namespace {

const char* guardianPersonalityText(size_t index) { return localization::localVi[index]; }
// A row at this level takes no more points: its tap gives a notice, and its button does not show
// the ready image.
constexpr int32_t kMaxPersonalityLevel = 25;
const Size kCardSize(407, 444);

void toast(Node* host, const std::string& message)
{
    ui::GameNotification::show(host, message, ui::GameNotification::Options(0, 2.6f, 0));
}

// Turns an unknown code's null into an empty string, so callers can test for empty or use c_str()
// directly.
std::string codeText(const std::string& code)
{
    const char* found = localization::errorTextForCode(code);
    return found ? found : std::string();
}

// A confirmation over the parent; its buttons close it on the next frame, the action then confirms.
void confirmPersonality(Node* parent, const std::string& message, std::function<void()> onConfirm)
{
    // The name doubles as the lock: while one confirmation is open, a further tap on the card
    // below does not stack a second.
    if (!parent || parent->getChildByName(GuardianPersonalityDialog::kConfirmName))
        return;
    AssetUpdateDialog::Content content;
    content.message = message;
    content.gameConfirmationStyle = true;
    content.defaultCaptionAssets = true;
    content.actionText = guardianPersonalityText(vi::kAgree);
    content.cancelText = guardianPersonalityText(vi::kCancel);
    // The buttons call this from inside the confirmation, so its removal waits for the next frame
    // instead of destroying the dialog during its own callback. The timer belongs to the parent
    // and goes away with it, in which case the action does not run.
    auto finish = [parent](std::function<void()> then) {
        parent->scheduleOnce(
            [parent, then](float) {
                // The confirmation is gone before the action starts, since the request's reply may
                // rebuild all children of the parent.
                parent->removeChildByName(GuardianPersonalityDialog::kConfirmName);
                if (then)
                    then();
            },
            0, "guardian-personality-confirm-finish");
    };
    // The first callback is agreement and passes the action on; the second is cancel and passes an
    // empty one, so it just closes the confirmation.
    auto* dialog = AssetUpdateDialog::create(
        content, [finish, onConfirm] { finish(onConfirm); }, [finish] { finish({}); });
    // If the dialog cannot be created the action is dropped, so nothing is spent without an
    // explicit agreement.
    if (!dialog)
        return;
    dialog->setName(GuardianPersonalityDialog::kConfirmName);
    parent->addChild(dialog, 100);
}

// Accepts any number of values, unlike a fixed argument list. The vector keeps the converted
// arguments alive for the duration of the call.
std::string formatText(const char* pattern, std::initializer_list<long long> values)
{
    const std::vector<localization::FormatArg> args(values.begin(), values.end());
    return localization::formatTextArgs(pattern, args.data(), args.size());
}

} // namespace

// Builds the sample rows at the first call and returns the same list afterwards. The order
// matters, because the index of a sample also selects the server's row and the request's stat.
const std::vector<SamplePersonalityRow>& sampleRows()
{
    static const std::vector<SamplePersonalityRow> rows = [] {
        const size_t names[5] = {vi::kStatHp, vi::kStatAttack,
                                 vi::kStatPhysicalDefense, vi::kGuardianPersonalityMagicDefense,
                                 vi::kStatSpeed};
        const char* levels[5] = {"Lv.20", "Lv.20", "Lv.15", "Lv.12", "Lv.11"};
        const int64_t points[5] = {448712, 114354, 67135, 40708, 36753};
        const int64_t limits[5] = {448000, 112000, 65500, 42500, 36000};
        // These flags are written by hand and agree with points >= limit: the fourth row has 40708
        // of 42500 and is the one not ready.
        const bool ready[5] = {true, true, true, false, true};
        const int64_t subLimits[5] = {36000, 12000, 18000, 12000, 15000};
        const int32_t tiers[5] = {5, 6, 5, 6, 5};
        std::vector<SamplePersonalityRow> out;
        // The image numbers run with the row: row 2 takes 7415 and 7421. 7418, between the two
        // groups, is the bar track shared by the rows.
        for (int i = 0; i < 5; ++i)
            out.push_back({guardianPersonalityText(names[i]), levels[i], "/assets/imgs/img" + std::to_string(7413 + i) + ".bin",
                           "/assets/imgs/img" + std::to_string(7419 + i) + ".bin", points[i], limits[i], ready[i],
                           subLimits[i], tiers[i]});
        return out;
    }();
    return rows;
}

// The order of the tests decides. The maximum comes first, so a row at 25 with a cap of 25 gets
// the notice and not the requirement. A row at its current cap asks for the requirement even when
// its points are full. Below the cap, 500 of 500 points means a breakthrough and 499 of 500 an
// add.
PersonalityRowAction personalityRowAction(const network::GuardianPersonalityRow& row)
{
    if (row.level >= kMaxPersonalityLevel)
        return PersonalityRowAction::MaxToast;
    if (row.level >= row.levelCap)
        return PersonalityRowAction::Requirement;
    return row.points >= row.limit ? PersonalityRowAction::Breakthrough : PersonalityRowAction::Add;
}

// The values are matched to the pattern by position: count, least and most points, coins, star
// stones, heart gems. For ten adds of 10 to 30 points at 200000 coins each they begin 10, 100,
// 300, 2000000. The casts widen the points before the multiplication.
std::string personalityAddConfirmation(const network::GuardianPersonalityRow& row, int32_t count)
{
    return formatText(codeText("GUARDIAN_PERSONALITY_CONFIRM_ADD").c_str(),
                      {count, static_cast<long long>(row.addPointsMin) * count,
                       static_cast<long long>(row.addPointsMax) * count, row.addCoin * count, row.addStarStones * count,
                       row.addHeartGems * count});
}

std::string personalityBreakConfirmation(const network::GuardianPersonalityRow& row)
{
    // The level shown is the one a success leads to: a row at level 4 asks about level 5.
    return formatText(codeText("GUARDIAN_PERSONALITY_CONFIRM_BREAK").c_str(),
                      {row.level + 1, row.successRate, row.breakCoin, row.breakStarStones, row.breakHeartGems});
}

GuardianPersonalityDialog* GuardianPersonalityDialog::create(TextureLoader loader, std::function<void()> onClosed,
                                                             network::GameApiClient* api)
{
    auto* dialog = new GuardianPersonalityDialog();
    if (dialog->initWithLoader(std::move(loader), std::move(onClosed), api)) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool GuardianPersonalityDialog::initWithLoader(TextureLoader loader, std::function<void()> onClosed,
                                               network::GameApiClient* api)
{
    if (!cocos2d::ui::Layout::init())
        return false;
    _loader = std::move(loader);
    _onClosed = std::move(onClosed);
    // Set before buildUi and before any request, so the later code can use _api without a null
    // check.
    _api = api ? api : &network::GameApiClient::instance();
    setContentSize(Director::getInstance()->getVisibleSize());
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);
    return buildUi();
}

// Null for an empty path, an empty loader or a missing image, so each caller can leave that
// element out. Width 0 keeps the texture's own size.
Sprite* GuardianPersonalityDialog::createCardSprite(const std::string& path, float width)
{
    if (!_loader || path.empty())
        return nullptr;
    Texture2D* texture = _loader(path);
    if (!texture)
        return nullptr;
    Sprite* s = Sprite::createWithTexture(texture);
    if (width > 0 && texture->getContentSize().width > 0)
        s->setScale(width / texture->getContentSize().width);
    return s;
}

// Runs at creation, on connecting and after each successful reply, and expects the earlier
// children to be gone. It sets the final scale and dim alpha directly, so a rebuild appears at
// once; the pop-in belongs to present.
bool GuardianPersonalityDialog::buildUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    // The smallest of the three wins: a safe area of 1280 x 720 gives 1.38 by width and 1.15 by
    // height, so the cap of 1.12 applies. For 1024 x 600 the height decides with 564 / 596, about
    // 0.95.
    _baseScale = std::min({std::max(0.1f, viewport.safe.size.width - 36) / 900.f,
                           std::max(0.1f, viewport.safe.size.height - 36) / 596.f, 1.12f});

    _dim = LayerColor::create(Color4B(0, 0, 0, 145), visible.width, visible.height);
    addChild(_dim, 0);
    auto* touch = cocos2d::ui::Layout::create();
    touch->setContentSize(visible);
    touch->setTouchEnabled(true);
    touch->setSwallowTouches(true);
    touch->addTouchEventListener([this, touch](Ref*, cocos2d::ui::Widget::TouchEventType type) {
        // While a card is open, an outside tap is left to that card's own touch layer, so one tap
        // cannot close both.
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _closing || !_card || hasOpenSubDialog())
            return;
        const Rect inside(Vec2::ZERO, kCardSize);
        if (inside.containsPoint(_card->convertToNodeSpace(touch->getTouchBeganPosition())) ||
            inside.containsPoint(_card->convertToNodeSpace(touch->getTouchEndPosition())))
            return;
        audio::AudioService::instance().playUiClick();
        dismiss();
    });
    addChild(touch, 1);

    Sprite* background = createCardSprite("/assets/imgs/img7428.bin", 0);
    // The background is the one image the panel cannot do without. An empty loader also ends here,
    // which is why the direct _loader calls below need no check.
    if (!background)
        return false;
    _card = Node::create();
    _card->setContentSize(kCardSize);
    _card->setName("guardian-personality-card");
    _card->setAnchorPoint(Vec2(0.5f, 0.5f));
    _card->setCascadeOpacityEnabled(true);
    // The fixed 10 down and the scaled 11.5 up nearly cancel: at scale 1 the card sits 1.5 above
    // the safe centre.
    _card->setPosition(viewport.safeCenter - origin - Vec2(0, 10) + Vec2(0, 11.5f * _baseScale));
    _card->setScale(_baseScale);
    addChild(_card, 2);
    ui::fitSpriteFull(background, Rect(Vec2::ZERO, kCardSize));
    background->setName("guardian-personality-background");
    _card->addChild(background, 0);
    auto* menu = Menu::create();
    menu->setName("guardian-personality-menu");
    menu->setPosition(Vec2::ZERO);
    _card->addChild(menu, 10);
    if (MenuItemSprite* close = makeImageMenuItem(_loader("/assets/imgs/img1356.bin"), 62)) {
        close->setPosition(Vec2(398, 437));
        close->setName("guardian-personality-close");
        close->setCallback([this](Ref*) {
            if (_closing)
                return;
            audio::AudioService::instance().playUiClick();
            dismiss();
        });
        menu->addChild(close);
    }

    const auto& samples = sampleRows();
    const bool connected = _accountId > 0;
    for (int i = 0; i < 5; ++i) {
        const SamplePersonalityRow& sample = samples[static_cast<size_t>(i)];
        std::string levelText = sample.levelText;
        int64_t points = sample.points, limit = sample.limit;
        bool ready = sample.ready;
        // Once connected, the samples must not pass for real values. Until a state with five rows
        // has arrived, each row shows level 0 and 0/1; the limit of 1 also keeps the bar's
        // division valid. Names, icons and bar images still come from the samples.
        if (connected) {
            levelText = "Lv.0";
            points = 0;
            limit = 1;
            ready = false;
            if (_state.rows.size() == 5) {
                const auto& row = _state.rows[static_cast<size_t>(i)];
                levelText = "Lv." + std::to_string(row.level);
                points = row.points;
                limit = row.limit;
                // This picks the button image alone. The level cap is not considered here; what a
                // tap does is settled by personalityRowAction.
                ready = row.points >= row.limit && row.level < kMaxPersonalityLevel;
            }
        }
        // The rows stand 65 units apart, from 392 for the first down to 132 for the fifth.
        const float y = 392 - 65.f * i;
        Node* rowNode = Node::create();
        rowNode->setName("guardian-personality-row-" + std::to_string(i));
        _card->addChild(rowNode, 2);
        if (Label* level = ui::createGameLabel(levelText, 18.5f)) {
            level->enableOutline(Color4B(6, 12, 18, 255), 2);
            level->setAnchorPoint(Vec2(0, 0.5f));
            level->setPosition(Vec2(14, y));
            level->setName("guardian-personality-level");
            rowNode->addChild(level);
        }
        if (Sprite* icon = createCardSprite(sample.iconPath, 42)) {
            icon->setPosition(Vec2(87, y));
            icon->setName("guardian-personality-icon");
            rowNode->addChild(icon);
        }
        float trackScale = 1;
        if (Sprite* track = createCardSprite("/assets/imgs/img7418.bin", 212)) {
            track->setPosition(Vec2(220, y));
            track->setName("guardian-personality-bar-track");
            rowNode->addChild(track, 1);
            // The fill reuses the track's scale so that both images stay aligned; it is 1 when the
            // track is missing.
            trackScale = track->getScaleX();
        }
        if (Sprite* barImage = createCardSprite(sample.barPath, 0)) {
            barImage->setScale(1);
            ProgressTimer* bar = ProgressTimer::create(barImage);
            bar->setType(ProgressTimer::Type::BAR);
            // The midpoint at the left edge and a change rate along x alone make the bar grow from
            // left to right at full height.
            bar->setMidpoint(Vec2(0, 0.5f));
            bar->setBarChangeRate(Vec2(1, 0));
            bar->setScale(trackScale);
            bar->setPosition(Vec2(220 - trackScale, y + 0.9f * trackScale));
            bar->setName("guardian-personality-bar-fill");
            // The ratio is held between 0 and 1: 448712 of 448000 fills the bar, and 40708 of
            // 42500 fills about 95.8 percent. A limit below 1 shows an empty bar instead of
            // dividing. The text beside it prints the raw numbers, so an excess stays readable
            // there.
            bar->setPercentage(
                limit < 1
                    ? 0.f
                    : std::min(1.f, std::max(0.f, static_cast<float>(points) / static_cast<float>(limit))) * 100.f);
            rowNode->addChild(bar, 2);
        }
        const std::string value = localization::formatText("%lld/%lld", points, limit);
        if (Label* l = ui::createGameLabel(value, 18.5f)) {
            l->enableOutline(Color4B(0, 0, 0, 255), 2);
            l->setAnchorPoint(Vec2(1, 0.5f));
            l->setPosition(Vec2(317, y + 14));
            l->setName("guardian-personality-value");
            rowNode->addChild(l, 5);
        }
        if (MenuItemSprite* action =
                makeImageMenuItem(_loader(ready ? "/assets/imgs/img7425.bin" : "/assets/imgs/img7424.bin"), 42)) {
            action->setPosition(Vec2(359, y));
            action->setName("guardian-personality-action-" + std::to_string(i));
            // The callback keeps just the row index, and the row's data is looked up when the tap
            // comes. The item goes into the shared menu and not the row node, because a Menu
            // handles touches for its direct children.
            action->setCallback([this, i](Ref*) {
                if (_closing)
                    return;
                audio::AudioService::instance().playUiClick();
                openSampleActionPreview(i);
            });
            menu->addChild(action);
        }
    }
    const std::string summary =
        connected ? codeText("GUARDIAN_PERSONALITY_HINT") : std::string(guardianPersonalityText(vi::kGuardianPersonalityPreviewSummary));
    if (Label* l = ui::createGameLabel(summary, 16.5f)) {
        l->setDimensions(355, 64);
        l->setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
        l->enableOutline(Color4B(6, 12, 18, 255), 1);
        l->setAnchorPoint(Vec2(0, 0.5f));
        l->setPosition(Vec2(26, 47));
        l->setName("guardian-personality-summary");
        _card->addChild(l, 4);
    }
    return true;
}

// Switches the panel from samples to an account. The account has to be set before buildUi, which
// chooses its data by it. The request follows last, since removeAllChildren would also take away
// anything the request attached to this node.
void GuardianPersonalityDialog::connectServer(int64_t accountId, std::function<void()> onChanged)
{
    _accountId = accountId;
    _onChanged = std::move(onChanged);
    closeOpenSubDialogsImmediately();
    removeAllChildren();
    // The nodes behind these pointers have just been removed; clearing them keeps the code that
    // tests _card from touching freed memory if buildUi fails.
    _card = nullptr;
    _dim = nullptr;
    buildUi();
    request("state", 0, 1);
}

// Removes the cards without their pop-out. Removal also stops a pop-out already running, so the
// callbacks that normally clear the two pointers do not run and they are cleared here.
void GuardianPersonalityDialog::closeOpenSubDialogsImmediately()
{
    for (Node* sub : {static_cast<Node*>(_addDialog), static_cast<Node*>(_breakDialog)}) {
        if (sub)
            sub->removeFromParent();
    }
    _addDialog = nullptr;
    _breakDialog = nullptr;
}

// Serves both modes: without an account it opens a card with sample numbers, and with one it acts
// on the live row. An index outside 0 to 4 is ignored.
void GuardianPersonalityDialog::openSampleActionPreview(int32_t index)
{
    if (!_card || index < 0 || index >= 5)
        return;
    closeOpenSubDialogsImmediately();
    const SamplePersonalityRow& sample = sampleRows()[static_cast<size_t>(index)];
    bool breakthrough = sample.ready;
    GuardianPersonalityAddDialog::Request add;
    GuardianPersonalityBreakthroughDialog::Request breaks;
    add.name = breaks.name = sample.name;
    if (_accountId > 0) {
        // Taps are dropped while a request is running, because its reply will replace the rows,
        // and until a complete state has arrived.
        if (_busy || _state.rows.size() != 5)
            return;
        const network::GuardianPersonalityRow& row = _state.rows[static_cast<size_t>(index)];
        // The first three outcomes end here without a card; the requirement case leaves the
        // explanation to the server's reply. The last two override the sample's choice of card.
        switch (personalityRowAction(row)) {
        case PersonalityRowAction::MaxToast: toast(this, codeText("GUARDIAN_PERSONALITY_MAX")); return;
        case PersonalityRowAction::Requirement: request("requirement", index, 1); return;
        case PersonalityRowAction::None: return;
        case PersonalityRowAction::Breakthrough: breakthrough = true; break;
        case PersonalityRowAction::Add: breakthrough = false; break;
        }
        // Both requests are filled although one card opens. The held amounts come from the shared
        // state, the costs from the row, and the tier is the level after the current one.
        breaks.successRate = row.successRate;
        breaks.coinCost = row.breakCoin;
        breaks.starStonesHeld = _state.starStones;
        breaks.starStoneCost = row.breakStarStones;
        breaks.heartGemsHeld = _state.heartGems;
        breaks.heartGemCost = row.breakHeartGems;
        breaks.pointsLimit = row.limit;
        breaks.tier = row.level + 1;
        breaks.starStoneTemplateId = add.starStoneTemplateId = _state.starStoneTemplateId;
        breaks.heartGemTemplateId = add.heartGemTemplateId = _state.heartGemTemplateId;
        // The lambda captures the index and not the row, since a reply replaces _state and would
        // leave a reference dangling. The size is checked again when the button is tapped, and the
        // message uses the values of that moment.
        breaks.onConfirm = [this, index] {
            if (_state.rows.size() != 5)
                return;
            confirmPersonality(this, personalityBreakConfirmation(_state.rows[static_cast<size_t>(index)]),
                               [this, index] { request("break", index, 1); });
        };
        add.pointsMin = row.addPointsMin;
        add.pointsMax = row.addPointsMax;
        add.coinCost = row.addCoin;
        add.starStonesHeld = _state.starStones;
        add.starStoneCost = row.addStarStones;
        add.heartGemsHeld = _state.heartGems;
        add.heartGemCost = row.addHeartGems;
        add.pointsLimit = row.limit;
        add.tier = row.level + 1;
        add.onConfirm = [this, index](int32_t count) {
            if (_state.rows.size() != 5)
                return;
            confirmPersonality(this, personalityAddConfirmation(_state.rows[static_cast<size_t>(index)], count),
                               [this, index, count] { request("add", index, count); });
        };
    } else {
        // onConfirm stays empty in this branch, which makes the card's buttons show the preview
        // notice.
        add.pointsLimit = breaks.pointsLimit = sample.subDialogLimit;
        add.tier = breaks.tier = sample.tier;
    }
    Node* sub = nullptr;
    if (breakthrough) {
        // The panel's card position and scale serve as the anchor and upper scale limit of the new
        // card. Its closing callback clears the pointer, after which taps and dismiss treat the
        // card as gone.
        _breakDialog = GuardianPersonalityBreakthroughDialog::create(_loader, breaks, _card->getPosition(), _baseScale,
                                                                     [this] { _breakDialog = nullptr; });
        sub = _breakDialog;
        if (sub)
            sub->setName("guardian-personality-breakthrough-dialog");
    } else {
        _addDialog = GuardianPersonalityAddDialog::create(_loader, add, _card->getPosition(), _baseScale,
                                                          [this] { _addDialog = nullptr; });
        sub = _addDialog;
        if (sub)
            sub->setName("guardian-personality-add-dialog");
    }
    if (!sub) {
        toast(this, guardianPersonalityText(vi::kGuardianPersonalityAssetsMissing));
        return;
    }
    // At 20 the card lies above the panel's own card at 2 and below a confirmation at 100.
    addChild(sub, 20);
    if (_addDialog)
        _addDialog->present();
    if (_breakDialog)
        _breakDialog->present();
}

// The only way to the server. A call while closing, during another request or without an account
// is dropped silently, not queued.
void GuardianPersonalityDialog::request(const std::string& action, int32_t stat, int32_t count)
{
    if (_closing || _busy || _accountId <= 0)
        return;
    // Set before the call, so that a reply arriving at once would clear it and not be overwritten
    // afterwards.
    _busy = true;
    ui::showCharacterInspectionWaiting(this, kWaitName);
    // The revision and configuration version of the last received state travel with the action.
    // The action name is captured too, because onReply handles the kinds differently.
    _api->guardianPersonality(
        _accountId, action, stat, count, _state.revision, _state.configVersion,
        memory::makeWeakCallback(
            this,
            [this, action](bool ok, const network::GuardianPersonalityState& state, const network::ApiError& error) {
                onReply(action, ok, state, error);
            }));
}

void GuardianPersonalityDialog::onReply(const std::string& action, bool ok,
                                        const network::GuardianPersonalityState& state, const network::ApiError& error)
{
    if (_closing)
        return;
    // Cleared before any branch, since the error path below may send a new request, which a set
    // flag would block.
    _busy = false;
    ui::clearCharacterInspectionWaiting(this, kWaitName);
    // A reply is not applied when the session has meanwhile moved to another account.
    if (_api->session().accountId != _accountId) {
        dismiss();
        return;
    }
    if (ok) {
        // Kept before the state is overwritten, for the comparison that decides about _onChanged.
        const int64_t previousRevision = _state.revision;
        _state = state;
        // The card pointers are cleared before all children go, and the panel is then rebuilt from
        // the new state. Notices come after this, or the removal would take them away.
        closeOpenSubDialogsImmediately();
        removeAllChildren();
        _card = nullptr;
        _dim = nullptr;
        buildUi();
        // An accepted request is not yet a successful breakthrough: ok says the server processed
        // it, and the state says how it turned out.
        if (action == "break")
            toast(
                this,
                codeText(state.breakthroughSucceeded ? "GUARDIAN_PERSONALITY_SUCCESS" : "GUARDIAN_PERSONALITY_FAILED"));
        // A plain reload that finds revision 7 again stays quiet, while 7 to 8 notifies. The other
        // actions notify on each successful reply, whatever the revision.
        if (_onChanged && (action != "state" || state.revision != previousRevision))
            _onChanged();
        return;
    }
    std::string message;
    // For this code the server's own message is preferred when there is one; other codes use the
    // localized text.
    if (error.code == "GUARDIAN_PERSONALITY_STAGE" && !error.message.empty())
        message = error.message;
    else
        message = codeText(error.code);
    // A code without a text of its own shows the error's general text.
    if (message.empty())
        message = error.displayMessage();
    toast(this, message);
    // A failed add or breakthrough reloads the state, as the local copy may be out of date. A
    // failed reload is not repeated, so errors cannot loop. If no rows were ever received, the
    // panel has nothing to show and is dismissed.
    if (action == "add" || action == "break")
        request("state", 0, 1);
    else if (_state.rows.empty())
        dismiss();
}

void GuardianPersonalityDialog::present()
{
    _closing = false;
    setVisible(true);
    popIn(_card, _dim, _baseScale);
}

// Closes one layer per call: an open card goes first and the panel stays. A call while that card
// is still popping out does nothing.
void GuardianPersonalityDialog::dismiss()
{
    if (_closing)
        return;
    GuardianPersonalityCard* sub = _addDialog ? static_cast<GuardianPersonalityCard*>(_addDialog)
                                              : static_cast<GuardianPersonalityCard*>(_breakDialog);
    if (sub) {
        if (!sub->isClosing())
            sub->dismiss();
        return;
    }
    // From here on taps, new requests and late replies are ignored, so nothing rebuilds the panel
    // during its pop-out.
    _closing = true;
    popOut(this, _card, _dim, _baseScale, _onClosed);
}

} // namespace qarn::guardian
