/*
 * Builds a dialog with recharge, exchange and history tabs and keeps its balance, packages and
 * limits in step with the server. A wallet state is checked whole before it reaches the fields,
 * and rebuild() recreates the selected tab from those fields, so handlers change state first and
 * redraw afterwards. _walletBusy holds back further wallet requests while one is out,
 * _requestGeneration marks state replies from before a reset as stale, and _lifetimeToken disarms
 * confirmations from before a reset. show() starts a repeating refresh; onDismissed() stops it and
 * resets the dialog for its next opening.
 */
#include "AccountWalletDialog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <rapidjson/document.h>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCIMEDispatcher.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "records/SaturatingMath.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogStyle.h"
#include "ui/GameNotification.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::payment {
using cocos2d::Size;
using cocos2d::Vec2;
namespace vi = localization::vi;

namespace {

constexpr const char* kAmountField = "exchange-amount";
constexpr float kListWidth = 896;
constexpr float kListHeight = 378;
constexpr float kRowStep = 94;
constexpr float kRowHeight = 88;

const char* viText(std::size_t index) { return localization::localVi[index]; }

network::GameApiClient& api() { return network::GameApiClient::instance(); }

std::string failureText(const network::ApiError& error)
{
    // Codes without a text of their own come back as null and get the general failure message.
    const char* known = localization::errorTextForCode(error.code);
    return known != nullptr ? known : viText(vi::kActionFailed);
}

std::string format2(std::size_t index, const std::string& a, const std::string& b)
{
    return localization::formatText(viText(index), a, b);
}

bool digitsOnly(const std::string& s)
{
    // An empty string passes, so callers have to test for emptiness themselves.
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

float innerHeight(std::size_t rows)
{
    // The last row needs no gap below it, so the 6 units between step and row height come off:
    // five rows give 464. Three rows would give 276 and are raised to the list height, which keeps
    // them at the top of the view.
    return std::max(kListHeight, kRowStep * static_cast<float>(rows) - 6);
}

// Counts attempts to parse a reply, failed ones included. It is atomic, so it can be read and
// raised from different threads.
std::atomic<int64_t> s_walletReplyParses{0};

bool parseWalletReply(const std::string& body, rapidjson::Document* d)
{
    ++s_walletReplyParses;
    d->Parse(body.c_str(), body.size());
    return !d->HasParseError() && d->IsObject();
}

bool readWalletStateFrom(const rapidjson::Value& d, WalletState* out)
{
    // The values are gathered in a local and moved out at the very end, so a rejected reply leaves
    // *out untouched.
    WalletState s;
    const std::pair<const char*, int64_t*> integers[] = {
        {"balanceVnd", &s.balanceVnd}, {"totalRechargedVnd", &s.totalRechargedVnd},
        {"totalExchangedVnd", &s.totalExchangedVnd}, {"revision", &s.revision}, {"vndUnit", &s.vndUnit},
        {"diamondUnit", &s.diamondUnit}, {"minAmount", &s.minAmount}, {"maxAmount", &s.maxAmount}};
    for (const auto& [key, target] : integers) {
        const auto member = d.FindMember(key);
        // A missing member, a negative number, a value beyond int64 or a number written with a
        // fraction, such as 5.0, rejects the whole reply.
        if (member == d.MemberEnd() || !member->value.IsInt64() || member->value.GetInt64() < 0)
            return false;
        *target = member->value.GetInt64();
    }
    const auto token = d.FindMember("configurationToken");
    if (token == d.MemberEnd() || !token->value.IsString())
        return false;
    s.configurationToken.assign(token->value.GetString(), token->value.GetStringLength());
    const auto enabled = d.FindMember("enabled");
    if (enabled == d.MemberEnd() || !enabled->value.IsBool())
        return false;
    s.enabled = enabled->value.GetBool();
    const auto packages = d.FindMember("packages");
    // The package count is limited before the loop, which bounds both the copying here and the
    // rows built later.
    if (packages == d.MemberEnd() || !packages->value.IsArray() ||
        packages->value.Size() > static_cast<rapidjson::SizeType>(AccountWalletDialog::kMaxPackages))
        return false;
    // requestExchange() divides by vndUnit and takes a remainder with it, so a zero must not get
    // past this point.
    if (s.vndUnit < 1 || s.diamondUnit < 1)
        return false;
    for (const auto& entry : packages->value.GetArray()) {
        if (!entry.IsObject())
            return false;
        const auto id = entry.FindMember("id");
        const auto amount = entry.FindMember("amountVnd");
        const auto diamonds = entry.FindMember("diamonds");
        // Each end test comes before the matching value is read, since an end iterator must not be
        // dereferenced. One bad package rejects the whole state instead of being skipped.
        if (id == entry.MemberEnd() || !id->value.IsString() || amount == entry.MemberEnd() ||
            !amount->value.IsInt64() || amount->value.GetInt64() < 1 || diamonds == entry.MemberEnd() ||
            !diamonds->value.IsInt64() || diamonds->value.GetInt64() < 1)
            return false;
        WalletPackageRecord record;
        record.id.assign(id->value.GetString(), id->value.GetStringLength());
        record.amountVnd = amount->value.GetInt64();
        record.diamonds = diamonds->value.GetInt64();
        s.packages.push_back(std::move(record));
    }
    *out = std::move(s);
    return true;
}

// Accepts two reply shapes. A "maintenance" object wins and is read by key; otherwise the
// "methods" array is read by position. Flags that are absent or not boolean keep their current
// value: {"maintenance":{"cardRecharge":true}} turns card recharge off and leaves the other two as
// they were.
void readRechargeAvailabilityFrom(const rapidjson::Value& d, AccountWalletDialog::Availability* availability)
{
    // These pointers, the keys below and the positions in the array share one order, which also
    // matches the method numbers 0 to 2 in methodAvailable(). Changing one means changing all.
    bool* methods[] = {&availability->cardRecharge, &availability->autoRecharge, &availability->slowRecharge};
    const auto maintenance = d.FindMember("maintenance");
    if (maintenance != d.MemberEnd() && maintenance->value.IsObject()) {
        const char* keys[] = {"cardRecharge", "autoRecharge", "slowRecharge"};
        for (int i = 0; i < 3; ++i) {
            const auto flag = maintenance->value.FindMember(keys[i]);
            if (flag != maintenance->value.MemberEnd() && flag->value.IsBool())
                *methods[i] = !flag->value.GetBool();
        }
        return;
    }
    const auto list = d.FindMember("methods");
    if (list == d.MemberEnd() || !list->value.IsArray())
        return;
    for (rapidjson::SizeType i = 0; i < 3 && i < list->value.Size(); ++i) {
        const auto& entry = list->value[i];
        if (!entry.IsObject())
            continue;
        const auto down = entry.FindMember("maintenance");
        const auto enabled = entry.FindMember("enabled");
        // An entry's maintenance flag has the opposite sense and takes precedence; "enabled" is
        // consulted when that flag is missing or not boolean.
        if (down != entry.MemberEnd() && down->value.IsBool())
            *methods[i] = !down->value.GetBool();
        else if (enabled != entry.MemberEnd() && enabled->value.IsBool())
            *methods[i] = enabled->value.GetBool();
    }
}

} // namespace

int64_t walletReplyParseCount() { return s_walletReplyParses; }

// Parses a document of its own, so using both public readers on one body parses it twice.
// onWalletState() avoids that by sharing one document.
bool readWalletState(const std::string& body, WalletState* out)
{
    rapidjson::Document d;
    return parseWalletReply(body, &d) && readWalletStateFrom(d, out);
}

void readRechargeAvailability(const std::string& body, AccountWalletDialog::Availability* availability)
{
    rapidjson::Document d;
    if (parseWalletReply(body, &d))
        readRechargeAvailabilityFrom(d, availability);
}

// --- Creation, showing and closing ---

AccountWalletDialog* AccountWalletDialog::create(const network::CharacterProfile& profile,
                                                 WalletTextureLoader textureLoader)
{
    auto* dialog = new (std::nothrow) AccountWalletDialog();
    // A dialog that fails here has not been autoreleased yet, so it is deleted directly. setupUi()
    // comes after initWallet() because drawing needs the profile, the texture loader and the
    // preview data.
    if (dialog == nullptr || !dialog->initWallet(profile, std::move(textureLoader))) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    dialog->setupUi();
    return dialog;
}

bool AccountWalletDialog::initWallet(const network::CharacterProfile& profile, WalletTextureLoader textureLoader)
{
    if (!BaseDialog::init())
        return false;
    _profile = profile;
    _textureLoader = std::move(textureLoader);
    if (previewMode()) {
        _packages = defaultWalletPackages();
        _historyRecords = defaultSampleRechargeHistory();
    }
    setName(kNodeName);
    return true;
}

void AccountWalletDialog::show(cocos2d::Node* parent, int z)
{
    // onDismissed() has reset the dialog already; doing it again clears whatever changed while it
    // was closed, before it becomes visible.
    if (_needsReset) {
        _needsReset = false;
        resetDefaults();
        if (_tabNode != nullptr && _contentNode != nullptr)
            rebuild();
    }
    // The base call comes before the refreshes because refreshWallet() gives up on a node that is
    // not running.
    BaseDialog::show(parent, z);
    if (previewMode())
        return;
    refreshWallet();
    refreshSePay(false);
    // The timer first fires after a full interval, which is why both refreshes are also called
    // directly above. Its key lets onDismissed() cancel it.
    schedule(
        [this](float) {
            if (!_walletBusy)
                refreshWallet();
            refreshSePay(false);
        },
        kRefreshSeconds, kRefreshKey);
}

void AccountWalletDialog::dismiss(const std::function<void()>& callback)
{
    // State refreshes and exchanges share this flag, so either one keeps the dialog open until its
    // reply arrives. A refused call also drops the callback without running it.
    if (_walletBusy)
        return;
    closeItemDetail();
    BaseDialog::dismiss(callback);
}

void AccountWalletDialog::onDismissed()
{
    unschedule(kRefreshKey);
    closeItemDetail();
    // Makes the next show() reset once more, so a reused dialog opens on its defaults.
    _needsReset = true;
    resetDefaults();
    if (_tabNode != nullptr && _contentNode != nullptr)
        rebuild();
}

void AccountWalletDialog::resetDefaults()
{
    // Replacing the token releases the dialog's hold on the old one, so the weak copies kept by
    // earlier confirmations expire and their confirm handlers do nothing.
    _lifetimeToken = std::make_shared<int>(0);
    for (const char* name : {kConfirmName, "sepay-confirm", "payment-success"}) {
        if (cocos2d::Node* child = getChildByName(name))
            child->removeFromParentAndCleanup(true);
    }
    ui::clearCharacterInspectionWaiting(this, "sepay-loading");
    // State replies still on their way carry the old number and are ignored, which is what allows
    // _walletBusy to be cleared below without waiting for them.
    ++_requestGeneration;
    _sePayBusy = false;
    _walletBusy = false;
    _walletRefreshAgain = false;
    ui::setDataLoading(this, kLoadingName, false);
    // The cursor list works as a stack whose last entry is the page shown; a single 0 stands for
    // the first page.
    _historyCursors.assign(1, 0);
    _historyNextCursor = 0;
    _historyHasMore = false;
    _historyError = false;
    // In preview mode the sample records stay, because refreshWallet() and show() fetch nothing
    // there.
    if (!previewMode()) {
        _historyLoaded = false;
        _historyJson.clear();
        _historyRecords.clear();
    }
    closeItemDetail();
    _selectedTab = 0;
    _rechargeMethod = 0;
    _selectedBank = 0;
    _selectedTelco = 0;
    _selectedAmount = 20000;
    _orderShown = false;
    _fieldTexts.clear();
    _sePayNextPollAt = 0;
    // Has to follow the assignments above: availability survives a reset, so this may replace tab
    // 0 or method 0 when they are down.
    applyMaintenanceSelection();
}

// --- The frame ---

void AccountWalletDialog::setupUi()
{
    ui::installDesktopPasteShortcut();
    const ui::ViewportLayout viewport = ui::currentViewport();
    const Size safe = viewport.safe.size;
    // Fits the design into the safe area with 14 units to spare on each side, without ever
    // enlarging it. A safe area of 1100 by 508 gives 1 for the width and 480 / 620 = 0.77 for the
    // height, and the smaller one is used.
    const float scale =
        std::max(0.1f, std::min(1.f, std::min((safe.width - 28) / 1072.f, (safe.height - 28) / 620.f)));
    _panelNode = cocos2d::Node::create();
    _panelNode->setScale(scale);
    // The tabs stand to the left of the panel, centred at -531, so the panel is moved right to
    // balance the pair. The shift is multiplied by the scale to shrink along with it.
    _panelNode->setPosition(viewport.safeCenter - viewport.visible.origin + Vec2(45 * scale, 0));
    _content->addChild(_panelNode);

    panel(_panelNode, Vec2::ZERO, Size(980, 620), "img5710");
    if (cocos2d::Texture2D* close = texture("img1356")) {
        auto* item = cocos2d::MenuItemSprite::create(cocos2d::Sprite::createWithTexture(close),
                                                     cocos2d::Sprite::createWithTexture(close), [this](cocos2d::Ref*) {
                                                         audio::AudioService::instance().playUiClick();
                                                         dismiss({});
                                                     });
        item->setName("wallet-close");
        item->setScale(65.f / static_cast<float>(close->getPixelsWide()));
        item->setPosition(462, 286);
        cocos2d::Menu* menu = cocos2d::Menu::createWithItem(item);
        menu->setPosition(Vec2::ZERO);
        _panelNode->addChild(menu, 10);
    }
    _tabNode = cocos2d::Node::create();
    _panelNode->addChild(_tabNode, 3);
    _contentNode = cocos2d::Node::create();
    _panelNode->addChild(_contentNode, 2);
    rebuild();
    registerBackKey();
}

void AccountWalletDialog::registerBackKey()
{
    // Shared by both handlers: the press records whether a text field held the keyboard, and the
    // release acts on that. Asking at release would be too late, since the keyboard may have
    // closed in between and the same key stroke would then close the dialog as well.
    auto keyWasImeOpen = std::make_shared<bool>(false);
    auto* listener = cocos2d::EventListenerKeyboard::create();
    listener->onKeyPressed = [this, keyWasImeOpen](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        // While a detail card is open the key is neither handled nor stopped here, so it can reach
        // other listeners.
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE || _detailNode != nullptr)
            return;
        *keyWasImeOpen = cocos2d::IMEDispatcher::sharedDispatcher()->isAnyDelegateAttachedWithIME();
        event->stopPropagation();
    };
    listener->onKeyReleased = [this, keyWasImeOpen](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE || _detailNode != nullptr)
            return;
        event->stopPropagation();
        const bool wasOpen = *keyWasImeOpen;
        *keyWasImeOpen = false;
        if (!wasOpen)
            dismiss({});
    };
    // Tying the listener to this node removes it together with the node, so the bare this in the
    // handlers does not outlive the dialog.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

// --- Tabs and the redraw ---

void AccountWalletDialog::mainTab(int index, const std::string& iconImage, const Vec2& position)
{
    cocos2d::Texture2D* back = texture(index == _selectedTab ? "img1102" : "img1103");
    if (back == nullptr || _tabNode == nullptr)
        return;
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(back);
    pressed->setColor(cocos2d::Color3B(220, 235, 255));
    auto* item = cocos2d::MenuItemSprite::create(cocos2d::Sprite::createWithTexture(back), pressed,
                                                 [this, index](cocos2d::Ref*) { selectTab(index); });
    item->setName("wallet-tab-" + std::to_string(index));
    const float scale = 118.f / static_cast<float>(back->getPixelsWide());
    item->setScale(scale);
    item->setPosition(position);
    if (cocos2d::Sprite* icon = spritePath("/assets/imgs/" + iconImage + ".bin")) {
        const Size s = icon->getContentSize();
        // The icon is a child of the scaled tab, so dividing by the tab's scale makes the 82.6 by
        // 32 limit hold in panel units. With a tab scale of 0.5, a 64 by 64 icon gets 0.5 / 0.5 =
        // 1 and is drawn 32 high.
        if (s.width > 0 && s.height > 0)
            icon->setScale(std::min(32.f / s.height, 82.6f / s.width) / scale);
        icon->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        icon->setName("wallet-tab-icon");
        item->addChild(icon, 2);
    }
    cocos2d::Menu* menu = cocos2d::Menu::createWithItem(item);
    menu->setPosition(Vec2::ZERO);
    _tabNode->addChild(menu, 4);
}

void AccountWalletDialog::selectTab(int index)
{
    audio::AudioService::instance().playUiClick();
    // Refused before any state changes, so the current tab stays as it is.
    if (index == 0 && isAllRechargeInMaintenance()) {
        notice(viText(vi::kWalletGatewayMaintenance));
        return;
    }
    _selectedTab = index;
    // Returning to the recharge tab with a pending order brings its view back and selects method
    // 1, the one selectMethod() links to pending orders.
    _orderShown = index == 0 && _orderStatus == "pending";
    if (_orderShown)
        _rechargeMethod = 1;
    if (index == 0)
        applyMaintenanceSelection();
    // Draws the tab at once from the values already held; the refresh below redraws later if the
    // reply brings changes.
    rebuild();
    if (index == 1)
        refreshWallet();
    else if (index == 2)
        refreshSePay(false);
}

// Skips the click sound and the checks of selectTab(). If exchange is unavailable, rebuild() draws
// the maintenance card in its place.
void AccountWalletDialog::showExchange()
{
    _selectedTab = 1;
    rebuild();
}

// Throws away the tabs and the content and builds them anew from the fields. What must survive a
// redraw therefore has to live in a field, or be carried over by hand like the scroll offset here.
void AccountWalletDialog::rebuild()
{
    if (_tabNode == nullptr || _contentNode == nullptr)
        return;
    ++_rebuildCount;
    bool remembered = false;
    float rememberedY = 0;
    // The offset must be read before the children are removed. A page that is still loading does
    // not qualify, so a newly chosen page starts at its top.
    if (_selectedTab == 2 && _historyLoaded) {
        if (auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(_contentNode->getChildByName("history-list"))) {
            remembered = true;
            rememberedY = list->getInnerContainer()->getPositionY();
        }
    }
    // An open card may describe an item of the list that is about to be replaced.
    closeItemDetail();
    _tabNode->removeAllChildren();
    _contentNode->removeAllChildren();

    float tabHeight = 87;
    // Keeps the image's proportions at a width of 118. With a height of 87 the tabs are centred at
    // 242, 150 and 58.
    if (cocos2d::Texture2D* t = texture("img1102"))
        tabHeight = 118.f * static_cast<float>(t->getPixelsHigh()) / static_cast<float>(t->getPixelsWide());
    const char* icons[] = {"img9916", "img27020", "img38068"};
    for (int i = 0; i < 3; ++i)
        mainTab(i, icons[i], Vec2(-531, 242 - static_cast<float>(i) * (tabHeight + 5)));

    // The exchange tab draws a summary of its own, with the exchanged total instead of the
    // recharged one.
    if (_selectedTab != 1) {
        text(_contentNode,
                              std::string(viText(vi::kWalletSummaryBalance)) + summaryBalanceText() +
                                  viText(vi::kWalletSummaryRecharged) + summaryRechargedText(),
                              21, Vec2(0, 256), 0);
    }
    if (_selectedTab == 2) {
        buildHistory();
        auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(_contentNode->getChildByName("history-list"));
        if (remembered && list != nullptr) {
            // A view of 378 over 464 of content scrolls from -86, the top, to 0, the bottom.
            // Clamping keeps the remembered offset valid when the new list is shorter.
            const float lowest = list->getContentSize().height - list->getInnerContainerSize().height;
            list->getInnerContainer()->setPosition(Vec2(0, std::max(lowest, std::min(0.f, rememberedY))));
        }
    } else if (_selectedTab == 1) {
        if (_availability.exchange)
            buildExchange();
        else
            buildExchangeMaintenance();
    } else {
        buildRechargeTab();
    }
}

void AccountWalletDialog::buildExchangeMaintenance()
{
    text(_contentNode,
                          std::string(viText(vi::kWalletSummaryBalance)) + summaryBalanceText() +
                              viText(vi::kWalletSummaryExchanged) + summaryExchangedText(),
                          21, Vec2(0, 269), 0);
    text(_contentNode, viText(vi::kWalletMaintenanceRate), 20, Vec2(0, 241), 0);
    drawFramedCard(86);
    text(_contentNode, viText(vi::kWalletExchangeTitle), 25, Vec2(0, 168), 0);
    softPanel(_contentNode, Vec2(0, -50), Size(760, 186));
    text(_contentNode, viText(vi::kWalletExchangeMaintenance), 25, Vec2(0, -20), 0);
    text(_contentNode, viText(vi::kWalletExchangeMaintenanceHint), 20, Vec2(0, -68), 0);
}

void AccountWalletDialog::buildRechargeTab()
{
    drawFramedCard(86);
    const std::size_t labels[] = {vi::kWalletMethodCard, vi::kWalletMethodAuto, vi::kWalletMethodSlow};
    for (int m = 0; m < 3; ++m) {
        button(_contentNode, viText(labels[m]), Vec2(302.f * static_cast<float>(m) - 302, 171), Size(284, 47),
               [this, m] { selectMethod(m); }, false, "img7328", m == _rechargeMethod ? "img7328" : "img10990", true,
               "recharge-method-" + std::to_string(m));
    }
    // Comes before the availability test, so an order being shown stays on screen even if its
    // method is reported down.
    if (_orderShown) {
        buildOrderPreview();
        return;
    }
    if (methodAvailable(_rechargeMethod)) {
        if (_rechargeMethod == 0)
            buildCard();
        else
            buildBank();
        return;
    }
    softPanel(_contentNode, Vec2(0, -50), Size(760, 186));
    text(_contentNode, viText(vi::kWalletMethodUnavailable), 25, Vec2(0, -20), 0);
    text(_contentNode, viText(vi::kWalletMethodUnavailableHint), 20, Vec2(0, -68), 0);
}

void AccountWalletDialog::selectMethod(int method)
{
    if (!methodAvailable(method)) {
        notice(viText(vi::kWalletMethodMaintenance));
        return;
    }
    _rechargeMethod = method;
    // A pending order belongs to method 1, so choosing another method hides its view and choosing
    // method 1 brings it back.
    _orderShown = method == 1 && _orderStatus == "pending";
    rebuild();
}

bool AccountWalletDialog::methodAvailable(int method) const
{
    switch (method) {
    case 0:
        return _availability.cardRecharge;
    case 1:
        return _availability.autoRecharge;
    case 2:
        return _availability.slowRecharge;
    default:
        // Covers the -1 that preferredRechargeMethod() gives when no method is available.
        return false;
    }
}

std::string AccountWalletDialog::summaryBalanceText() const
{
    // Until a valid state has arrived a placeholder is shown, so an unknown balance cannot be
    // mistaken for zero.
    return _walletLoaded ? formatWalletMoney(_balanceVnd) + " đ" : viText(vi::kWalletAmountUnknown);
}

std::string AccountWalletDialog::summaryRechargedText() const
{
    return _walletLoaded ? formatWalletMoney(_totalRechargedVnd) + " đ" : viText(vi::kWalletAmountUnknown);
}

std::string AccountWalletDialog::summaryExchangedText() const
{
    return _walletLoaded ? formatWalletMoney(_totalExchangedVnd) + " đ" : viText(vi::kWalletAmountUnknown);
}

void AccountWalletDialog::notice(const std::string& message)
{
    ui::GameNotification::show(this, message, ui::GameNotification::Options(0, 2.6f, 0.f));
}

// --- Method choice ---

bool AccountWalletDialog::isAllRechargeInMaintenance() const
{
    return !_availability.cardRecharge && !_availability.autoRecharge && !_availability.slowRecharge;
}

int AccountWalletDialog::preferredRechargeMethod() const
{
    if (_availability.cardRecharge)
        return 0;
    if (_availability.autoRecharge)
        return 1;
    if (_availability.slowRecharge)
        return 2;
    return -1;
}

// Brings tab and method in line with _availability. It draws nothing, so callers redraw when
// needed, and it has to run again after each state reply because that reply overwrites the flags.
void AccountWalletDialog::applyMaintenanceSelection()
{
    if (_orderStatus == "pending") {
        // Keeps a pending order reachable although the server may have just reported the method as
        // down. If the user is already on that method, the early return stops a lower-numbered one
        // from taking over.
        _availability.autoRecharge = true;
        if (_selectedTab == 0 && _rechargeMethod == 1)
            return;
    }
    if (isAllRechargeInMaintenance()) {
        // With no recharge method left, a user on that tab is moved to exchange; the other two
        // tabs are left alone.
        if (_selectedTab == 0) {
            _selectedTab = 1;
            _orderShown = false;
        }
        return;
    }
    const int preferred = preferredRechargeMethod();
    // Lower numbers win: with card recharge available, method 2 becomes 0. The order view is
    // closed because it belonged to the method just left.
    if (preferred >= 0 && (!methodAvailable(_rechargeMethod) || preferred < _rechargeMethod)) {
        _rechargeMethod = preferred;
        _orderShown = false;
    }
}

// --- The wallet state ---

void AccountWalletDialog::refreshWallet()
{
    if (_walletBusy || previewMode() || !isRunning())
        return;
    // Set before the request goes out, so that a reply delivered inside the call still finds the
    // flag to clear. Generation and account are copied now for comparison with the values current
    // on arrival.
    _walletBusy = true;
    const int64_t generation = _requestGeneration;
    const int64_t accountId = _profile.accountId;
    memory::SafeRef<AccountWalletDialog> self(this);
    api().walletExecute("state", 0, -1, std::string(),
                        [self, generation, accountId](bool ok, const std::string& body, const network::ApiError& e) {
                            self->onWalletState(generation, accountId, ok, body, e);
                        });
}

void AccountWalletDialog::onWalletState(int64_t generation, int64_t accountId, bool ok, const std::string& body,
                                        const network::ApiError& error)
{
    // Must come before the flag is cleared: after a reset, _walletBusy may already belong to a
    // newer request.
    if (generation != _requestGeneration)
        return;
    _walletBusy = false;
    // A refresh asked for during the request is run through the scheduler, after this reply has
    // been applied. It is queued even when this reply turns out to be a failure.
    if (_walletRefreshAgain) {
        _walletRefreshAgain = false;
        memory::SafeRef<AccountWalletDialog> self(this);
        scheduleOnce([self](float) { self->refreshWallet(); }, 0.f, kCreditStepKey);
    }
    // The session may have moved to another account while the request was out, and that account
    // must not be shown this balance.
    if (!isRunning() || api().session().accountId != accountId)
        return;
    if (!ok) {
        notice(failureText(error));
        return;
    }
    WalletState state;
    rapidjson::Document reply;
    if (!parseWalletReply(body, &reply) || !readWalletStateFrom(reply, &state)) {
        // Once a good state is held, an unreadable reply is passed over quietly and the old values
        // stay on screen.
        if (!_walletLoaded)
            notice(viText(vi::kActionFailed));
        return;
    }
    // Compared before the fields are overwritten below. A poll that brings nothing new causes no
    // rebuild, so the amount field keeps its focus and the lists are not recreated.
    const bool changed = state.configurationToken != _configurationToken || state.balanceVnd != _balanceVnd ||
        state.revision != _revision;
    _walletLoaded = true;
    _balanceVnd = state.balanceVnd;
    _totalRechargedVnd = state.totalRechargedVnd;
    _totalExchangedVnd = state.totalExchangedVnd;
    _revision = state.revision;
    _vndUnit = state.vndUnit;
    _diamondUnit = state.diamondUnit;
    _minAmount = state.minAmount;
    _maxAmount = state.maxAmount;
    _configurationToken = state.configurationToken;
    _availability.exchange = state.enabled;
    _packages = std::move(state.packages);
    // The flags are read first and the selection adjusted second, because a pending order may have
    // to turn method 1 back on.
    readRechargeAvailabilityFrom(reply, &_availability);
    applyMaintenanceSelection();
    _profile = api().session().profile;
    if (changed)
        rebuild();
}

// --- Detail card ---

void AccountWalletDialog::showItemDetail(const WalletItemData& item)
{
    closeItemDetail();
    std::function<void(const WalletItemData&)> exchange;
    // Other items get an empty function, so their card is given no exchange action.
    if (item.kind == 0 && !item.actionImage.empty()) {
        exchange = [this](const WalletItemData& chosen) {
            closeItemDetail();
            requestExchange(chosen.amountVnd);
        };
    }
    WalletTextureLoader loader = [this](const std::string& path) { return texturePath(path); };
    _detailNode = createWalletItemDetailModal(item, loader, [this] { closeItemDetail(); }, exchange);
    if (_detailNode != nullptr)
        addChild(_detailNode, 20);
}

void AccountWalletDialog::closeItemDetail()
{
    if (_detailNode == nullptr)
        return;
    cocos2d::Node* card = _detailNode;
    // Cleared before the removal, so a nested call made while the card is being taken down finds
    // nothing left to close.
    _detailNode = nullptr;
    card->removeFromParent();
}

// --- Lists ---

void AccountWalletDialog::addRowList(const std::string& name, const std::vector<WalletItemData>& items,
                                     bool withAction)
{
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName(name);
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(Size(kListWidth, kListHeight));
    list->setAnchorPoint(Vec2::ZERO);
    list->setPosition(Vec2(-448, -266));
    list->setBounceEnabled(true);
    list->setScrollBarEnabled(false);
    list->setClippingEnabled(true);
    const float inner = innerHeight(items.size());
    list->setInnerContainerSize(Size(kListWidth, inner));
    const WalletTextureLoader loader = [this](const std::string& path) { return texturePath(path); };
    for (std::size_t i = 0; i < items.size(); ++i) {
        WalletItemActions actions;
        actions.onOpen = [this](const WalletItemData& item) { showItemDetail(item); };
        if (withAction)
            actions.onAction = [this](const WalletItemData& item) { requestExchange(item.amountVnd); };
        if (cocos2d::ui::Layout* row = createWalletItemRow(items[i], loader, actions, kListWidth)) {
            // Positions count up from the bottom, so the first item gets the highest one: five
            // rows in 464 units sit at 376, 282, 188, 94 and 0. A row that could not be created
            // leaves its place empty.
            row->setPosition(Vec2(0, inner - kRowHeight - kRowStep * static_cast<float>(i)));
            list->addChild(row);
        }
    }
    // Sets the starting position; for the history list rebuild() may afterwards restore the
    // remembered offset.
    list->jumpToTop();
    _contentNode->addChild(list, 2);
}

// --- Exchange tab ---

void AccountWalletDialog::buildExchange()
{
    text(_contentNode,
                          std::string(viText(vi::kWalletSummaryBalance)) + summaryBalanceText() +
                              viText(vi::kWalletSummaryExchanged) + summaryExchangedText(),
                          21, Vec2(0, 269), 0);
    if (cocos2d::Label* rate = text(
            _contentNode, format2(vi::kWalletRate, formatWalletMoney(_vndUnit), formatWalletMoney(_diamondUnit)), 20,
            Vec2(0, 241), 0)) {
        rate->setTextColor(cocos2d::Color4B(136, 78, 34, 255));
        rate->setName("exchange-rate");
    }
    drawFramedCard(90);
    // The kit's field draws the idle and focus boxes and keeps the typed text in fieldTexts.
    field(kAmountField, viText(vi::kWalletAmountPlaceholder), Vec2(-88, 166), 720, false);
    if (auto* input = dynamic_cast<cocos2d::ui::TextField*>(_contentNode->getChildByName(kAmountField)))
        input->setMaxLength(kAmountMaxLength);
    if (cocos2d::ui::Button* submit =
            captionButton(_contentNode, "img27020", cocos2d::Rect(16, 4, 42, 27), Vec2(358, 166), Size(140, 52),
                          [this] { submitAmountField(); }, false, 0.5f, 0, "img7328"))
        submit->setName("exchange-submit");

    // The amount field above stays usable without packages, since requestExchange() also accepts
    // amounts that match none.
    if (_packages.empty()) {
        softPanel(_contentNode, Vec2(0, -80), Size(760, 186));
        text(_contentNode, viText(vi::kWalletNoPackages), 22, Vec2(0, -64), 0);
        text(_contentNode, viText(vi::kWalletNoPackagesHint), 19, Vec2(0, -106), 0);
        return;
    }
    std::vector<WalletItemData> items;
    items.reserve(_packages.size());
    for (const WalletPackageRecord& package : _packages)
        items.push_back(makeWalletPackageItem(package, _profile));
    addRowList("exchange-package-list", items, true);
}

void AccountWalletDialog::submitAmountField()
{
    auto* input = dynamic_cast<cocos2d::ui::TextField*>(_contentNode->getChildByName(kAmountField));
    std::string typed;
    if (input != nullptr) {
        input->detachWithIME();
        typed = input->getString();
    }
    // Stored before the checks, so a refused amount is still remembered for a later redraw and the
    // user can correct it.
    if (typed.empty())
        _fieldTexts.erase(kAmountField);
    else
        _fieldTexts[kAmountField] = typed;
    // Emptiness is tested separately because digitsOnly() accepts an empty string. Together these
    // tests ensure that std::stoll below neither throws nor sees a sign.
    if (typed.empty() || typed.size() > static_cast<std::size_t>(kAmountMaxLength) || !digitsOnly(typed)) {
        notice(viText(vi::kWalletAmountInvalid));
        return;
    }
    // Twelve digits at most: always within int64.
    requestExchange(std::stoll(typed));
}

void AccountWalletDialog::requestExchange(int64_t amount)
{
    // Returns without a notice while a request is running, while a confirmation is already open,
    // or before a state with a configuration token has been received.
    if (_walletBusy || getChildByName(kConfirmName) != nullptr || _configurationToken.empty())
        return;
    // With a unit of 1000, an amount of 20500 leaves a remainder of 500 and is refused.
    if (amount < _minAmount || amount > _maxAmount || amount % _vndUnit != 0) {
        notice(viText(vi::kWalletAmountInvalid));
        return;
    }
    if (amount > _balanceVnd) {
        notice(viText(vi::kWalletInsufficient));
        return;
    }
    // The plain rate applies unless a package has exactly this amount. With units of 1000 and 10,
    // 50000 gives 50 * 10 = 500, but a package of 50000 for 600 makes it 600. If several packages
    // match, the last one counts.
    int64_t diamonds = network::saturatingMul(amount / _vndUnit, _diamondUnit);
    for (const WalletPackageRecord& package : _packages) {
        if (package.amountVnd == amount)
            diamonds = package.diamonds;
    }
    ui::QuantityDialogParams params;
    params.mode = 0;
    params.message = format2(vi::kWalletExchangeQuestion, formatWalletMoney(amount), formatWalletMoney(diamonds));
    params.confirmIcon = "/assets/imgs/img9972.bin";
    const std::weak_ptr<int> lifetime = _lifetimeToken;
    // Copied when the question is asked, so a refresh behind the open confirmation does not alter
    // the terms that are sent with the user's answer.
    const std::string token = _configurationToken;
    const int64_t revision = _revision;
    params.onConfirm = [this, lifetime, amount, token, revision](int32_t) {
        // The token is tested first: if it has expired the dialog may be gone, and isRunning()
        // would then be called on a dead object.
        if (!lifetime.expired() && isRunning())
            submitExchange(amount, token, revision);
    };
    ui::ItemQuantityDialog* confirm = ui::ItemQuantityDialog::create(params, nullptr, nullptr, nullptr);
    if (confirm == nullptr)
        return;
    // The name is what requestExchange() looks for to avoid a second confirmation, and what
    // resetDefaults() uses to remove this one.
    confirm->setName(kConfirmName);
    addChild(confirm, 100);
    confirm->present();
}

void AccountWalletDialog::submitExchange(int64_t amount, const std::string& configurationToken, int64_t revision)
{
    if (_walletBusy)
        return;
    // Also makes dismiss() refuse, so the dialog stays open under its loading cover until the
    // exchange is answered.
    _walletBusy = true;
    ui::setDataLoading(this, kLoadingName, true);
    const int64_t accountId = _profile.accountId;
    memory::SafeRef<AccountWalletDialog> self(this);
    api().walletExecute("exchange", amount, revision, configurationToken,
                        [self, accountId](bool ok, const std::string&, const network::ApiError& error) {
                            self->onExchangeReply(accountId, ok, error);
                        });
}

void AccountWalletDialog::onExchangeReply(int64_t accountId, bool ok, const network::ApiError& error)
{
    // Both are cleared before the early return, so a reply that no longer applies cannot leave the
    // dialog blocked, and before refreshWallet(), which would otherwise do nothing.
    _walletBusy = false;
    ui::setDataLoading(this, kLoadingName, false);
    if (!isRunning() || api().session().accountId != accountId)
        return;
    notice(ok ? std::string(viText(vi::kWalletExchangeSucceeded)) : failureText(error));
    // Runs after a failure too, since the held revision or token may be out of date. After a
    // success this is what brings in the new balance, as the reply's body is not read.
    refreshWallet();
}

// --- History tab ---

void AccountWalletDialog::buildHistory()
{
    drawFramedCard(86);
    if (cocos2d::Label* title = text(_contentNode, viText(vi::kWalletHistoryTitle), 25, Vec2(0, 171), 0))
        title->setName("history-title");
    // Going older pushes the next cursor and going newer pops the last: from [0], a next cursor of
    // 40 gives [0, 40], and going back gives [0] again. The first entry is never popped.
    const auto page = [this](bool older) {
        if (_sePayBusy)
            return;
        if (older)
            _historyCursors.push_back(_historyNextCursor);
        else if (_historyCursors.size() > 1)
            _historyCursors.pop_back();
        // Emptying the page's state makes the rebuild below show the loading text and leave out
        // the button for older records until a reply sets the flag again.
        _historyHasMore = false;
        _historyLoaded = false;
        _historyError = false;
        _historyJson.clear();
        _historyRecords.clear();
        _sePayNextPollAt = 0;
        refreshSePay(false);
        rebuild();
    };
    if (_historyCursors.size() > 1) {
        button(_contentNode, localization::paymentText(localization::PaymentTextKey::HistoryNewer), Vec2(-338, 171),
               Size(160, 42), [page] { page(false); }, true, "img7328", "img7328", false, "history-newer");
    }
    if (_historyHasMore) {
        button(_contentNode, localization::paymentText(localization::PaymentTextKey::HistoryOlder), Vec2(338, 171),
               Size(160, 42), [page] { page(true); }, true, "img7328", "img7328", false, "history-older");
    }
    std::vector<WalletItemData> items;
    items.reserve(_historyRecords.size());
    for (const WalletRechargeHistoryRecord& record : _historyRecords)
        items.push_back(makeWalletRechargeHistoryItem(record));
    // Records already held are shown even if the error flag is set; the message panel is for an
    // empty list.
    if (!items.empty()) {
        addRowList("history-list", items, false);
        return;
    }
    softPanel(_contentNode, Vec2(0, -80), Size(760, 186));
    std::string state;
    // The error is tested first, so a failed load is not presented as an empty history.
    if (_historyError)
        state = localization::paymentText(localization::PaymentTextKey::HistoryLoadFailed);
    else if (_historyLoaded || previewMode())
        state = viText(vi::kWalletHistoryEmpty);
    else
        state = localization::paymentText(localization::PaymentTextKey::HistoryLoading);
    if (cocos2d::Label* label = text(_contentNode, state, 22, Vec2(0, -64), 0))
        label->setName("history-state");
    text(_contentNode, viText(vi::kWalletHistoryEmptyHint), 19, Vec2(0, -106), 0);
}

} // namespace qarn::payment
