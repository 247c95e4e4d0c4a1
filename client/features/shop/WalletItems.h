#pragma once
// The account wallet's list rows and their detail card: exchange packages (VND into diamonds) and
// recharge history entries, the records behind them, the wallet's money format and the sample data
// of the wallet's preview. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "math/CCGeometry.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class Texture2D;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::payment {

enum class WalletStatusTone : int32_t { Neutral = 0, Success = 1, Pending = 2, Danger = 3 };

struct WalletPackageRecord {
    std::string id;
    int64_t amountVnd = 0;
    int64_t diamonds = 0;
    int64_t bonusDiamonds = 0;
    std::string detailTitle;
    std::string statusText;
    bool available = true;
    std::string iconPath = "/assets/icons/1.bin";
    std::string note;
};

struct WalletRechargeHistoryRecord {
    WalletRechargeHistoryRecord() = default;
    WalletRechargeHistoryRecord(std::string transactionCode, std::string method, std::string methodDetail,
                                int64_t amount, int64_t received, std::string time, std::string statusText,
                                WalletStatusTone tone, std::string reference, std::string note);

    std::string transactionCode;
    std::string method;
    std::string methodDetail;
    int64_t amount = 0;
    int64_t received = 0;
    std::string time;
    std::string statusText;
    WalletStatusTone tone = WalletStatusTone::Neutral;
    std::string reference;
    std::string note;
};

struct WalletDetailField {
    WalletDetailField() = default;
    WalletDetailField(std::string label, std::string value, bool emphasis = false,
                      WalletStatusTone tone = WalletStatusTone::Neutral);

    std::string label;
    std::string value;
    bool emphasis = false;
    WalletStatusTone tone = WalletStatusTone::Neutral;
};

struct WalletItemData {
    int32_t kind = 0; // 0 a package, 1 a history entry
    std::string title;
    std::string subtitle;
    std::string secondaryLine;
    std::string statusText;
    WalletStatusTone statusTone = WalletStatusTone::Neutral;
    int64_t amountVnd = 0;
    int64_t diamonds = 0;
    int64_t bonusDiamonds = 0;
    bool showConversion = false;
    std::string iconPath = "/assets/icons/1.bin";
    std::string detailTitle;
    std::string actionId;
    std::string actionImage; // empty: no action button
    cocos2d::Rect actionCaptionRect;
    bool actionEnabled = true;
    std::vector<WalletDetailField> fields;
    std::string note;
};

struct WalletItemActions {
    std::function<void(const WalletItemData&)> onOpen;
    std::function<void(const WalletItemData&)> onAction;
};

using WalletTextureLoader = std::function<cocos2d::Texture2D*(const std::string& path)>;

// |v| with a "." before every third digit from the right, "-" in front of a negative value.
std::string formatWalletMoney(int64_t v);
WalletItemData makeWalletPackageItem(const WalletPackageRecord& record, const network::CharacterProfile& profile);
WalletItemData makeWalletRechargeHistoryItem(const WalletRechargeHistoryRecord& record);
std::vector<WalletPackageRecord> defaultWalletPackages();
std::vector<WalletRechargeHistoryRecord> defaultSampleRechargeHistory();

// A row of width x 88, autoreleased and not yet added anywhere.
cocos2d::ui::Layout* createWalletItemRow(const WalletItemData& item, const WalletTextureLoader& loader,
                                         const WalletItemActions& actions, float width);
// The card over the whole screen; the caller adds it and removes it in onClose.
cocos2d::ui::Layout* createWalletItemDetailModal(const WalletItemData& item, const WalletTextureLoader& loader,
                                                 std::function<void()> onClose,
                                                 std::function<void(const WalletItemData&)> onAction);

} // namespace qarn::payment
