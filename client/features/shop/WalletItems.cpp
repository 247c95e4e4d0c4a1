/*
 * Turns wallet records into WalletItemData and draws that data as a list row or as a detail
 * dialog. The two makeWallet...Item() functions settle texts, tones and button images beforehand,
 * so createWalletItemRow() and createWalletItemDetailModal() treat packages and recharge history
 * alike and use the item's kind for node names at most. Images come through the loader passed in,
 * and one that cannot be loaded leaves its element out. The row's buttons hand a copy of the item
 * to onOpen or onAction. Neither builder attaches its result: the caller adds it to the scene.
 */
#include "WalletItems.h"

#include "WalletDialogKit.h"

#include <algorithm>
#include <cmath>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "assets/AssetPaths.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"

namespace qarn::payment {
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

const cocos2d::Color4B InkDark(74, 59, 49, 255);
const cocos2d::Color4B InkMuted(112, 93, 73, 255);
const cocos2d::Color4B InkTitle(106, 72, 47, 255);
const cocos2d::Color4B GemBlue(35, 120, 185, 255);
const cocos2d::Color3B kPressedTint(220, 232, 250);
constexpr const char* kSeparator = "  •  ";

// Each tone has a light shade for dark backgrounds, used for the values in the detail box, and a
// deep one for the light panels. Neutral has no case of its own and takes the default.
cocos2d::Color4B statusTextColor(WalletStatusTone tone, bool onDark)
{
    switch (tone) {
    case WalletStatusTone::Success: return onDark ? cocos2d::Color4B(124, 232, 138, 255) : cocos2d::Color4B(34, 136, 58, 255);
    case WalletStatusTone::Pending: return onDark ? cocos2d::Color4B(255, 214, 108, 255) : cocos2d::Color4B(188, 106, 16, 255);
    case WalletStatusTone::Danger: return onDark ? cocos2d::Color4B(255, 138, 126, 255) : cocos2d::Color4B(188, 48, 38, 255);
    default: return onDark ? cocos2d::Color4B(245, 226, 192, 255) : InkMuted;
    }
}

// An empty loader and a loader that finds nothing both give null, so callers need one test for
// either case.
cocos2d::Sprite* createSpriteSafe(const WalletTextureLoader& loader, const std::string& path)
{
    cocos2d::Texture2D* texture = loader ? loader(path) : nullptr;
    return texture != nullptr ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

std::string imagePath(const std::string& name) { return assets::imageAssetPath(name); }

// A panel image as a nine-slice whose caps are a third of the image each way.
cocos2d::ui::Scale9Sprite* panelSlice(const WalletTextureLoader& loader, const std::string& path, const Size& size)
{
    // Caps of a third leave the middle third to stretch: a 90 x 60 image gets caps of 30 and 20
    // and a centre of 30 x 20.
    cocos2d::Texture2D* texture = loader ? loader(path) : nullptr;
    if (texture == nullptr)
        return nullptr;
    return walletkit::nineSlice(texture, size, static_cast<float>(texture->getPixelsWide()) / 3,
                                static_cast<float>(texture->getPixelsHigh()) / 3);
}

cocos2d::Label* label(const std::string& text, float size, const cocos2d::Color4B& colour)
{
    cocos2d::Label* l = ui::createGameLabel(text, size);
    if (l != nullptr)
        l->setTextColor(colour);
    return l;
}

// The package's numbers: "A đ", an arrow, "D", a diamond, "Kim cương" (and its bonus).
cocos2d::Node* createConversionLine(const WalletItemData& item, const WalletTextureLoader& loader, float fontSize,
                                    float maxWidth)
{
    cocos2d::Node* line = cocos2d::Node::create();
    // `x` is the pen position: each piece is placed at it and then moves it on by its own width
    // and gaps. Pieces are centred on y 0, so the finished line is positioned by the middle of its
    // left end.
    float x = 0;
    const auto addLabel = [&](const std::string& text, const cocos2d::Color4B& colour, float gap) {
        x += gap;
        if (cocos2d::Label* l = label(text, fontSize, colour)) {
            l->setAnchorPoint(Vec2(0, 0.5f));
            l->setPosition(x, 0);
            line->addChild(l);
            x += l->getContentSize().width;
        }
    };
    addLabel(formatWalletMoney(item.amountVnd) + " đ", InkDark, 0);
    if (cocos2d::Sprite* arrow = createSpriteSafe(loader, "/assets/imgs/img6518.bin")) {
        arrow->setName("exchange-package-arrow");
        ui::fitInside(arrow, 26, 22);
        const float w = arrow->getContentSize().width * arrow->getScaleX();
        // Leaves 12 free on both sides of the arrow, hence the 24 added to its width below. The
        // scaled width is used, since fitting changes the scale and not the content size.
        arrow->setPosition(x + 12 + w / 2, 0);
        line->addChild(arrow);
        x += w + 24;
    } else {
        // Without the arrow image a gap of 16 still keeps the two numbers apart.
        x += 16;
    }
    addLabel(formatWalletMoney(item.diamonds), InkDark, 0);
    if (cocos2d::Sprite* gem = createSpriteSafe(loader, "/assets/imgs/img9407.bin")) {
        gem->setName("exchange-package-diamond");
        ui::fitInside(gem, 25, 25);
        // A gem 25 wide covers x + 5.5 to x + 30.5; the pen then moves by 34, and the next label
        // adds a gap of 2, so its text starts at x + 36.
        gem->setPosition(x + 18, 0);
        line->addChild(gem);
        x += 34;
    }
    std::string gems = "Kim cương";
    // The bonus is shown apart from the base number: 500 diamonds with 50 extra read "500", the
    // gem, then "Kim cương  (+50 KM)".
    if (item.bonusDiamonds > 0)
        gems += "  (+" + formatWalletMoney(item.bonusDiamonds) + " KM)";
    addLabel(gems, GemBlue, 2);
    line->setContentSize(Size(x, fontSize));
    // Shrinks the whole line, images included, and does not enlarge it: 500 wide with a limit of
    // 430 gives a scale of 0.86. The node's anchor is its origin, so the left end stays in place.
    // A limit of 0 or less means no limit.
    if (maxWidth > 0 && x > maxWidth)
        line->setScale(maxWidth / x);
    return line;
}

// A button of `size` with a nine-slice background that tints while pressed; null without it.
cocos2d::ui::Button* imageButton(const WalletTextureLoader& loader, const std::string& background, const Size& size,
                                 std::function<void()> callback)
{
    // An empty loader becomes a null texture, buttonSlice() passes that on as null, and the
    // function ends below. A button returned from here therefore proves that the loader can be
    // called.
    cocos2d::ui::Scale9Sprite* back = walletkit::buttonSlice(loader ? loader(imagePath(background)) : nullptr, size);
    if (back == nullptr)
        return nullptr;
    cocos2d::ui::Button* button = cocos2d::ui::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(size);
    button->setSwallowTouches(true);
    back->setName("wallet-button-background");
    back->setPosition(size.width / 2, size.height / 2);
    button->addChild(back, 0);
    // MOVED changes nothing, so the tint set at BEGAN stays during a drag until ENDED or CANCELED
    // clears it. The slice is the button's child and lives as long as the listener needs it.
    button->addTouchEventListener([back](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::BEGAN)
            back->setColor(kPressedTint);
        else if (type != cocos2d::ui::Widget::TouchEventType::MOVED)
            back->setColor(cocos2d::Color3B::WHITE);
    });
    button->addClickEventListener([callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    return button;
}

// Gives null without the background, but a missing caption image still leaves a working button
// with no caption. An empty captionRect stands for the whole caption image.
cocos2d::ui::Button* buildAssetCaptionButton(const WalletTextureLoader& loader, const std::string& background,
                                             const std::string& caption, const cocos2d::Rect& captionRect,
                                             const Size& size, std::function<void()> callback, bool propagateTouches,
                                             float captionOffsetY, float captionHeight)
{
    cocos2d::ui::Button* button = imageButton(loader, background, size, std::move(callback));
    if (button == nullptr)
        return nullptr;
    button->setPropagateTouchEvents(propagateTouches);
    // The loader needs no test here: imageButton() has returned null already if it is empty.
    cocos2d::Texture2D* texture = loader(imagePath(caption));
    if (texture != nullptr) {
        cocos2d::Sprite* captionSprite = captionRect.size.width > 0 && captionRect.size.height > 0
            ? cocos2d::Sprite::createWithTexture(texture, captionRect)
            : cocos2d::Sprite::createWithTexture(texture);
        if (captionSprite != nullptr) {
            // A 140 x 52 button gives the caption a box of 110 wide and, without a captionHeight,
            // 26 high. The lower limits of 36 and 18 keep the box from vanishing on small buttons.
            ui::fitInside(captionSprite, std::max(36.f, size.width - 30),
                          captionHeight > 0 ? captionHeight : std::max(18.f, size.height - 26));
            captionSprite->setPosition(size.width / 2, size.height / 2 + captionOffsetY);
            // The same string as WalletDialogKit::kCaptionName; change both together so that one
            // name finds the captions of either builder.
            captionSprite->setName("asset-button-caption");
            button->addChild(captionSprite, 2);
        }
    }
    return button;
}

cocos2d::ui::Button* buildTextPillButton(const WalletTextureLoader& loader, const std::string& background,
                                         const std::string& text, const Size& size, std::function<void()> callback)
{
    cocos2d::ui::Button* button = imageButton(loader, background, size, std::move(callback));
    if (button == nullptr)
        return nullptr;
    // The same special case as in WalletDialogKit::button(): this background takes a thicker
    // outline and a slightly higher caption.
    const bool cancel = background == "img7705";
    if (cocos2d::Label* caption = label(text, 22, cocos2d::Color4B::WHITE)) {
        caption->enableOutline(cocos2d::Color4B(83, 58, 42, 255), cancel ? 2 : 1);
        caption->setPosition(size.width / 2, size.height / 2 + (cancel ? 1.5f : 0.5f));
        caption->setName("wallet-button-text");
        button->addChild(caption, 2);
    }
    return button;
}

} // namespace

// Parameters and members share their names: in each entry the name outside the parentheses is the
// member and the one inside is the parameter. The strings are taken by value and moved, so
// temporaries are not copied again.
WalletRechargeHistoryRecord::WalletRechargeHistoryRecord(std::string transactionCode, std::string method,
                                                         std::string methodDetail, int64_t amount, int64_t received,
                                                         std::string time, std::string statusText,
                                                         WalletStatusTone tone, std::string reference,
                                                         std::string note)
    : transactionCode(std::move(transactionCode))
    , method(std::move(method))
    , methodDetail(std::move(methodDetail))
    , amount(amount)
    , received(received)
    , time(std::move(time))
    , statusText(std::move(statusText))
    , tone(tone)
    , reference(std::move(reference))
    , note(std::move(note))
{
}

// The item builders fill their field lists with braces of two, three or four values, which are
// matched to these parameters by position. Changing the order here would change the meaning of
// those lists.
WalletDetailField::WalletDetailField(std::string label, std::string value, bool emphasis, WalletStatusTone tone)
    : label(std::move(label))
    , value(std::move(value))
    , emphasis(emphasis)
    , tone(tone)
{
}

// Puts a dot wherever the number of digits still to come is a multiple of three. For 1234567 that
// is before the 2, with six left, and before the 5, with three left, giving "1.234.567". The test
// for i > 0 stops a dot in front of numbers such as 100, and the minus sign goes on last so that
// it does not count as a digit.
std::string formatWalletMoney(int64_t v)
{
    // The magnitude as unsigned, so that the smallest int64 has one too.
    const uint64_t magnitude = v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// Empty texts in the record are replaced by defaults here, so the drawing code gets a full item.
// The availability of the record decides both the tone and whether the action button can be
// pressed.
WalletItemData makeWalletPackageItem(const WalletPackageRecord& record, const network::CharacterProfile& profile)
{
    WalletItemData item;
    item.kind = 0;
    // A record without an id and with an amount of 50000 is titled "GOI-50000", the form that
    // defaultWalletPackages() uses for its ids.
    item.title = record.id.empty() ? "GOI-" + std::to_string(record.amountVnd) : record.id;
    item.amountVnd = record.amountVnd;
    item.diamonds = record.diamonds;
    item.bonusDiamonds = record.bonusDiamonds;
    item.showConversion = true;
    item.iconPath = record.iconPath.empty() ? "/assets/icons/1.bin" : record.iconPath;
    // Holds the total, base plus bonus, as plain text. Since showConversion is set, the row and
    // the dialog draw the conversion line instead, where the two numbers stand apart.
    item.subtitle = formatWalletMoney(record.amountVnd) + " đ → " +
        formatWalletMoney(record.diamonds + record.bonusDiamonds) + " Kim cương";
    const std::string receiver = profile.name + " (ID: " + std::to_string(profile.id) + ")";
    item.secondaryLine = "Nhân vật nhận: " + receiver;
    // A text from the record wins over the default wording, but the tone on the next line still
    // follows `available` and not that text.
    item.statusText = !record.statusText.empty() ? record.statusText : record.available ? "Khả dụng" : "Tạm khóa";
    item.statusTone = record.available ? WalletStatusTone::Success : WalletStatusTone::Danger;
    item.detailTitle = record.detailTitle.empty() ? "Chi tiết mốc nạp & quy đổi" : record.detailTitle;
    item.actionId = "exchange-package-action";
    item.actionImage = "img27020";
    item.actionCaptionRect = cocos2d::Rect(16, 4, 42, 27);
    item.actionEnabled = record.available;
    item.note = record.note.empty()
        ? "Kim cương được cộng trực tiếp vào nhân vật khi xác nhận đổi từ ví tài khoản."
        : record.note;
    std::string base = formatWalletMoney(record.diamonds) + " Kim cương";
    if (record.bonusDiamonds > 0)
        base += " (+" + formatWalletMoney(record.bonusDiamonds) + " thưởng)";
    // Shown in this order. The detail dialog draws no more than six fields, so a seventh added
    // here would not appear.
    item.fields = {{"Mã mốc:", item.title},
                   {"Số tiền quy đổi:", formatWalletMoney(record.amountVnd) + " đ", true},
                   {"Kim cương cơ bản:", base},
                   {"Tỷ lệ quy đổi:", "x10 (1.000 đ = 10 Kim cương)"},
                   {"Nhân vật nhận:", receiver},
                   {"Trạng thái:", item.statusText, false, item.statusTone}};
    return item;
}

// Sets no actionImage, and that shapes the display: the row shows the status text in place of an
// action button, and the dialog gets a single button for closing.
WalletItemData makeWalletRechargeHistoryItem(const WalletRechargeHistoryRecord& record)
{
    WalletItemData item;
    item.kind = 1;
    item.title = record.transactionCode;
    item.amountVnd = record.amount;
    item.showConversion = false;
    item.iconPath = "/assets/icons/2.bin";
    std::string method = record.method;
    if (!record.methodDetail.empty())
        method += " (" + record.methodDetail + ")";
    // Money that has arrived is shown with a plus sign, otherwise the amount of the transaction
    // stands there without one. 50000 received gives "+50.000 đ"; 0 received on 100000 gives
    // "100.000 đ".
    item.subtitle = method + kSeparator +
        (record.received >= 1 ? "+" + formatWalletMoney(record.received) : formatWalletMoney(record.amount)) + " đ";
    item.secondaryLine = "Mã GD: " + record.transactionCode + (record.time.empty() ? "" : kSeparator + record.time);
    item.statusText = record.statusText;
    item.statusTone = record.tone;
    item.detailTitle = "Chi tiết lịch sử nạp";
    std::string note = record.note;
    // The reference goes first and the record's own note follows after a separator, if there is
    // one. The general sentence below is used when both are empty.
    if (!record.reference.empty())
        note = "Tham chiếu / Serial: " + record.reference + (record.note.empty() ? "" : kSeparator + record.note);
    item.note = note.empty() ? "Thông tin được đồng bộ từ lịch sử giao dịch hệ thống." : note;
    item.fields = {
        {"Mã giao dịch:", record.transactionCode, true},
        {"Phương thức:", record.method + (record.methodDetail.empty() ? "" : " - " + record.methodDetail)},
        {"Số tiền giao dịch:", formatWalletMoney(record.amount) + " đ", true},
        {"Thực nhận vào ví:", record.received >= 1 ? formatWalletMoney(record.received) + " đ" : "0 đ"},
        {"Thời gian:", record.time.empty() ? "—" : record.time},
        {"Trạng thái:", record.statusText, false, record.tone}};
    return item;
}

// The six packages share one rate, 100 đ for each diamond, and carry no bonus. Ids are derived
// from the amount, so amounts must stay distinct for the ids to be unique.
std::vector<WalletPackageRecord> defaultWalletPackages()
{
    std::vector<WalletPackageRecord> packages;
    for (const auto& [amount, diamonds] : std::vector<std::pair<int64_t, int64_t>>{
             {10000, 100}, {20000, 200}, {50000, 500}, {100000, 1000}, {200000, 2000}, {500000, 5000}}) {
        WalletPackageRecord p;
        p.id = "GOI-" + std::to_string(amount);
        p.amountVnd = amount;
        p.diamonds = diamonds;
        p.statusText = "Khả dụng";
        packages.push_back(p);
    }
    return packages;
}

// One entry for each of the tones Success, Pending and Danger, newest first. The last two have
// received 0, so between them the entries exercise both forms of the subtitle built by
// makeWalletRechargeHistoryItem().
std::vector<WalletRechargeHistoryRecord> defaultSampleRechargeHistory()
{
    // Invented carriers and banks.
    return {{"NAP-10021", "Thẻ cào", "Sao Mai", 50000, 50000, "10/11/2026 21:40", "Thành công",
             WalletStatusTone::Success, "1000••••8842", "Dữ liệu mẫu · Đã cộng tiền vào ví tài khoản."},
            {"NAP-10020", "Nạp Tự Động", "Ngân hàng Hoa Sen", 100000, 0, "10/11/2026 21:35", "Đang xử lý",
             WalletStatusTone::Pending, "QRVCB-88392", "Dữ liệu mẫu · Đang chờ ngân hàng đối soát."},
            {"NAP-10019", "Thẻ cào", "Bình Minh", 20000, 0, "10/11/2026 20:18", "Thất bại", WalletStatusTone::Danger,
             "2000••••1104", "Dữ liệu mẫu · Sai mã thẻ hoặc mệnh giá không khớp."}};
}

// Positions count from the row's lower left corner. Text starts at the left and the buttons are
// placed from the right edge, so `width` decides how much room the text gets.
cocos2d::ui::Layout* createWalletItemRow(const WalletItemData& item, const WalletTextureLoader& loader,
                                         const WalletItemActions& actions, float width)
{
    constexpr float kHeight = 88;
    auto* row = cocos2d::ui::Layout::create();
    row->setName(item.kind != 0 ? "wallet-history-row" : "wallet-package-row");
    row->setContentSize(Size(width, kHeight));
    if (cocos2d::ui::Scale9Sprite* back = panelSlice(loader, "/assets/imgs/img8445.bin", Size(width, kHeight))) {
        back->setPosition(width / 2, kHeight / 2);
        row->addChild(back, 0);
    }
    if (cocos2d::Sprite* icon = createSpriteSafe(loader, item.iconPath)) {
        icon->setName(item.kind != 0 ? "wallet-item-icon" : "exchange-package-icon");
        ui::fitInside(icon, 70, 70);
        icon->setPosition(54, 48);
        row->addChild(icon, 2);
    }
    const bool hasAction = !item.actionImage.empty();
    const float actionX = width - 90;
    // Buttons are 140 wide and their centres 150 apart, which leaves a gap of 10. With a width of
    // 900 the action button is centred at 810 and the detail button at 660; without an action the
    // detail button takes the place at 810.
    const float detailX = hasAction ? actionX - 150 : actionX;
    // Text starts at 108, so this limit ends it 14 before the left edge of the detail button: for
    // detailX 660 the limit is 468, the text ends at 576 and the button begins at 590.
    float textLimit = detailX - 192;
    // A row with an action button shows no status text; there the status appears in the detail
    // dialog.
    if (!hasAction && !item.statusText.empty()) {
        if (cocos2d::Label* status = label(item.statusText, 19, statusTextColor(item.statusTone, false))) {
            status->setName("wallet-item-status");
            status->setAnchorPoint(Vec2(1, 0.5f));
            status->setPosition(detailX - 86, 48);
            ui::fitWidthAtMost(status, 128);
            row->addChild(status, 3);
            // Takes the width the status really covers out of the limit, with a gap of 16. For
            // detailX 810 and a status 100 wide, the status runs from 624 to 724, the limit
            // becomes 500 and the text ends at 608.
            textLimit = (detailX - 86) - std::min(128.f, status->getContentSize().width * status->getScaleX()) - 124;
        }
    }
    // The conversion line already hangs from the middle of its left end, while a label has to be
    // given that anchor, so both can share the position set below.
    cocos2d::Node* first = nullptr;
    if (item.showConversion) {
        first = createConversionLine(item, loader, 24, textLimit);
        first->setName("exchange-conversion-line");
    } else if ((first = label(item.subtitle, 23, InkDark))) {
        first->setAnchorPoint(Vec2(0, 0.5f));
        first->setName("wallet-item-subtitle");
        ui::fitWidthAtMost(first, textLimit);
    }
    if (first != nullptr) {
        first->setPosition(108, 63);
        row->addChild(first, 3);
    }
    if (cocos2d::Label* second = label(item.secondaryLine, 19, InkMuted)) {
        second->setName("wallet-item-secondary");
        second->setAnchorPoint(Vec2(0, 0.5f));
        second->setPosition(108, 33);
        ui::fitWidthAtMost(second, textLimit);
        row->addChild(second, 3);
    }
    // The callback and the item are copied into the button's listener, because the row lives on
    // after the arguments of this call are gone.
    const auto open = actions.onOpen;
    if (cocos2d::ui::Button* detail = buildAssetCaptionButton(
            loader, "img7705", "img90114", cocos2d::Rect(6, 5, 72, 24), Size(140, 52),
            [open, item] {
                if (open)
                    open(item);
            },
            true, 1.5f, 25)) {
        // The button was built to pass its touches on to parent widgets, so a scrolling list
        // around the row can still follow a drag that starts on it.
        detail->setName("wallet-item-detail");
        detail->setPosition(Vec2(detailX, 48));
        row->addChild(detail, 5);
    }
    if (hasAction) {
        const auto act = actions.onAction;
        if (cocos2d::ui::Button* action = buildAssetCaptionButton(
                loader, "img7328", item.actionImage, item.actionCaptionRect, Size(140, 52),
                [act, item] {
                    if (act)
                        act(item);
                },
                true, 0.5f, 26)) {
            action->setName(item.actionId.empty() ? "wallet-item-action" : item.actionId);
            // A disabled action stays visible but takes no clicks.
            action->setEnabled(item.actionEnabled);
            action->setPosition(Vec2(actionX, 48));
            row->addChild(action, 5);
        }
    }
    return row;
}

// Returns a backdrop over the whole visible area with the panel inside it. Nothing here removes
// the dialog: the close button, a tap outside the panel, the dismiss button and the back key all
// just call onClose, which has to take it down. The caller must also attach the backdrop, since
// the keyboard listener works only while that node is in a running scene.
cocos2d::ui::Layout* createWalletItemDetailModal(const WalletItemData& item, const WalletTextureLoader& loader,
                                                 std::function<void()> onClose,
                                                 std::function<void(const WalletItemData&)> onAction)
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto close = [onClose] {
        if (onClose)
            onClose();
    };
    auto* backdrop = cocos2d::ui::Layout::create();
    backdrop->setName("wallet-item-detail-dialog");
    backdrop->setContentSize(viewport.visible.size);
    backdrop->setPosition(viewport.visible.origin);
    backdrop->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(cocos2d::Color3B::BLACK);
    backdrop->setBackGroundColorOpacity(165);
    // Touches are taken and swallowed so that the widgets under the dialog do not react. A touch
    // that is cancelled does not close it; only ENDED does.
    backdrop->setTouchEnabled(true);
    backdrop->setSwallowTouches(true);
    backdrop->addTouchEventListener([close](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
            close();
    });

    cocos2d::Node* panel = cocos2d::Node::create();
    panel->setName("wallet-detail-panel");
    // Children count from the backdrop's corner, so the origin of the visible area is taken off
    // the centre of the safe area.
    panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    // The design area of 666 x 540 holds the 620 x 496 card and the close button, which reaches
    // 321 to the right and 257 up from the centre. A safe area of 960 x 540 gives 1.41 and 0.96,
    // so the scale is 0.96; 1280 x 720 would allow 1.29 and is held at 1.16. The floor of 0.1
    // keeps the scale positive on tiny areas.
    panel->setScale(std::max(0.1f, std::min({1.16f, (viewport.safe.size.width - 24) / 666,
                                             (viewport.safe.size.height - 24) / 540})));
    backdrop->addChild(panel, 2);
    // An invisible area of the card's size that catches touches. Without it a tap on the card
    // would fall through to the backdrop and close the dialog.
    auto* guard = cocos2d::ui::Layout::create();
    guard->setContentSize(Size(620, 496));
    guard->setAnchorPoint(Vec2(0.5f, 0.5f));
    guard->setTouchEnabled(true);
    guard->setSwallowTouches(true);
    panel->addChild(guard, 0);
    if (cocos2d::ui::Scale9Sprite* card = panelSlice(loader, "/assets/imgs/img5710.bin", Size(620, 496)))
        panel->addChild(card, 1);

    auto* closeButton = cocos2d::ui::Button::create();
    closeButton->setName("wallet-detail-close");
    closeButton->ignoreContentAdaptWithSize(false);
    // The size is set by hand, so the button can be tapped even if its image does not load.
    closeButton->setContentSize(Size(58, 58));
    closeButton->setPosition(Vec2(292, 228));
    if (cocos2d::Sprite* x = createSpriteSafe(loader, "/assets/imgs/img1356.bin")) {
        ui::fitWidth(x, 58);
        x->setPosition(29, 29);
        closeButton->addChild(x);
    }
    closeButton->addClickEventListener([close](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        close();
    });
    panel->addChild(closeButton, 10);

    if (cocos2d::Label* title = label(item.detailTitle.empty() ? "Chi tiết" : item.detailTitle, 24, InkTitle)) {
        title->setName("wallet-detail-title");
        title->setPosition(0, 208);
        panel->addChild(title, 3);
    }
    if (cocos2d::ui::Scale9Sprite* header = panelSlice(loader, "/assets/imgs/img8445.bin", Size(548, 84))) {
        header->setPosition(0, 140);
        panel->addChild(header, 2);
    }
    if (cocos2d::Sprite* icon = createSpriteSafe(loader, item.iconPath)) {
        ui::fitInside(icon, 60, 60);
        icon->setPosition(-226, 143);
        panel->addChild(icon, 3);
    }
    cocos2d::Node* first = nullptr;
    if (item.showConversion) {
        first = createConversionLine(item, loader, 22, 430);
    } else if ((first = label(item.subtitle, 21, InkDark))) {
        first->setAnchorPoint(Vec2(0, 0.5f));
        ui::fitWidthAtMost(first, 430);
    }
    if (first != nullptr) {
        first->setName("wallet-detail-first-line");
        first->setPosition(-182, 155);
        panel->addChild(first, 3);
    }
    // An item with a title shows its code and, if present, its status; one without falls back to
    // the secondary line. The colour follows the status in either case.
    const std::string secondText = item.title.empty()
        ? item.secondaryLine
        : "Mã: " + item.title + (item.statusText.empty() ? "" : kSeparator + item.statusText);
    const cocos2d::Color4B secondColour =
        item.statusText.empty() ? InkMuted : statusTextColor(item.statusTone, false);
    if (cocos2d::Label* second = label(secondText, 18, secondColour)) {
        second->setName("wallet-detail-second-line");
        second->setAnchorPoint(Vec2(0, 0.5f));
        second->setPosition(-182, 127);
        ui::fitWidthAtMost(second, 430);
        panel->addChild(second, 3);
    }
    cocos2d::DrawNode* box = walletkit::roundedBox(548, 226, 12, cocos2d::Color4F(0.34f, 0.15f, 0.045f, 0.98f),
                                        cocos2d::Color4F(0.84f, 0.64f, 0.33f, 1.f));
    box->setName("wallet-detail-box");
    box->setPosition(0, -24);
    panel->addChild(box, 2);

    // Fields beyond the sixth are not drawn. Rows start at y 66: five at a step of 31 end at -58,
    // but six would end at -89, on the separator line at -88. The step of 27 brings the sixth to
    // -69.
    const size_t lines = std::min<size_t>(6, item.fields.size());
    const float step = lines < 6 ? 31.f : 27.f;
    for (size_t i = 0; i < lines; ++i) {
        const WalletDetailField& field = item.fields[i];
        const float y = 66 - static_cast<float>(i) * step;
        float labelWidth = 0;
        if (cocos2d::Label* name = label(field.label, 18, cocos2d::Color4B(236, 212, 174, 255))) {
            name->setName("wallet-detail-label-" + std::to_string(i));
            name->setAnchorPoint(Vec2(0, 0.5f));
            name->setPosition(-250, y);
            labelWidth = name->getContentSize().width;
            panel->addChild(name, 3);
        }
        // The tone comes first, so a field with both a tone and emphasis gets the tone's colour.
        const cocos2d::Color4B colour = field.tone != WalletStatusTone::Neutral ? statusTextColor(field.tone, true)
            : field.emphasis ? cocos2d::Color4B(255, 212, 110, 255)
                             : cocos2d::Color4B(255, 248, 232, 255);
        if (cocos2d::Label* value = label(field.value, 18, colour)) {
            value->setName("wallet-detail-value-" + std::to_string(i));
            value->setAnchorPoint(Vec2(1, 0.5f));
            value->setPosition(250, y);
            // Label and value share the 500 between -250 and 250, with 16 kept free between them:
            // a label 160 wide leaves 324 for the value. The value is allowed at least 140,
            // however long the label is.
            ui::fitWidthAtMost(value, std::max(140.f, 484 - labelWidth));
            panel->addChild(value, 3);
        }
    }
    cocos2d::DrawNode* separator = cocos2d::DrawNode::create();
    separator->drawLine(Vec2(-250, -88), Vec2(250, -88), cocos2d::Color4F(0.84f, 0.64f, 0.33f, 0.45f));
    panel->addChild(separator, 3);
    if (cocos2d::Label* note = label(item.note, 17, cocos2d::Color4B(245, 224, 186, 255))) {
        note->setName("wallet-detail-note");
        // Wraps the note at 500 wide. The label is centred on its position, so extra lines spread
        // both up and down from y -112.
        note->setDimensions(500, 0);
        note->setAlignment(cocos2d::TextHAlignment::CENTER);
        note->setPosition(0, -112);
        panel->addChild(note, 3);
    }

    // Two buttons need both an action image and a callback; otherwise one wider button takes the
    // middle. The pair is 176 wide each and centred at 106 on either side, which leaves a gap of
    // 36.
    if (!item.actionImage.empty() && onAction) {
        if (cocos2d::ui::Button* dismiss = buildTextPillButton(loader, "img7705", "Đóng", Size(176, 48), close)) {
            dismiss->setName("wallet-detail-dismiss");
            dismiss->setPosition(Vec2(-106, -190));
            panel->addChild(dismiss, 5);
        }
        if (cocos2d::ui::Button* primary = buildAssetCaptionButton(
                loader, "img7328", item.actionImage, item.actionCaptionRect, Size(176, 48),
                [close, onAction, item] {
                    // Closing comes first, so that a dialog opened by onAction is not taken down
                    // by the onClose call of this one. The item is a copy and does not depend on
                    // the caller's data.
                    close();
                    onAction(item);
                },
                false, 0.5f, 26)) {
            primary->setName("wallet-detail-primary");
            primary->setEnabled(item.actionEnabled);
            primary->setPosition(Vec2(106, -190));
            panel->addChild(primary, 5);
        }
    } else if (cocos2d::ui::Button* dismiss = buildTextPillButton(loader, "img7328", "Đóng", Size(196, 50), close)) {
        dismiss->setName("wallet-detail-dismiss");
        dismiss->setPosition(Vec2(0, -190));
        panel->addChild(dismiss, 5);
    }

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [close](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        // Other keys return without stopping the event, so listeners further down still get them.
        // The back key is stopped, or the screen below would react to the same press.
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            return;
        event->stopPropagation();
        close();
    };
    // Ties the listener to the backdrop: it goes away with that node, and nodes drawn on top are
    // asked first, so the dialog gets the key before the screen beneath it.
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, backdrop);
    return backdrop;
}

} // namespace qarn::payment
