#pragma once
// The local files the features keep under the data root, as kill-trial kinds (KillTrials.h): the
// per-account choices in the settings file (the battle speed, beside another account's choices
// that must survive every save whole) and the wallet's remembered top-up order (its pending and
// resume keys, each saved on its own as the engine's UserDefault does: each must hold a whole
// version, and a resume key never outlives its pending order, or the top-up badge would stay on).
#include <string>
#include <vector>

#include "../../client/crashsafety/KillTrials.h"
#include "core/ConfigStorage.h"
#include "features/shop/AccountWalletDialog.h"

namespace killtrials {

inline std::vector<StateKind> featureStateKinds()
{
    using qarn::config::ConfigStorage;
    using qarn::payment::AccountWalletDialog;
    constexpr long long kPlayer = 7;
    constexpr long long kOther = 8;
    std::vector<StateKind> kinds;

    kinds.push_back({"per-account choices",
                     [](const std::string& root) {
                         auto& config = ConfigStorage::instance();
                         config.setDataRoot(root);
                         config.setOtherPlayersHidden(kOther, true);
                         config.setBattleSpeedIndex(kOther, 2);
                         config.setBattleSpeedIndex(kPlayer, 0);
                     },
                     [](const std::string&, int n) {
                         ConfigStorage::instance().setBattleSpeedIndex(kPlayer, n);
                         return true;
                     },
                     [](const std::string& root) {
                         auto& config = ConfigStorage::instance();
                         config.setDataRoot(root);
                         if (!config.otherPlayersHidden(kOther) || config.battleSpeedIndex(kOther) != 2)
                             return detail::exists(root + ConfigStorage::kFileName) ? kCorrupt : kLost;
                         return config.battleSpeedIndex(kPlayer);
                     }});

    auto orderCode = [](int n) { return "QARN" + std::to_string(1000 + n) + std::string(40 * n, 'q'); };
    kinds.push_back({"remembered top-up order",
                     [orderCode](const std::string& root) {
                         cocos2d::UserDefault::destroyInstance();
                         cocos2d::FileUtils::getInstance()->setWritablePath(root);
                         auto* store = cocos2d::UserDefault::getInstance();
                         store->setStringForKey(AccountWalletDialog::pendingKey(kPlayer).c_str(), orderCode(0));
                         store->setStringForKey(AccountWalletDialog::resumeKey(kPlayer).c_str(), orderCode(0));
                         store->flush();
                     },
                     [orderCode](const std::string&, int n) {
                         // As the wallet keeps a new pending order: both keys, then one flush.
                         auto* store = cocos2d::UserDefault::getInstance();
                         store->setStringForKey(AccountWalletDialog::pendingKey(kPlayer).c_str(), orderCode(n));
                         store->setStringForKey(AccountWalletDialog::resumeKey(kPlayer).c_str(), orderCode(n));
                         return store->flush();
                     },
                     [orderCode](const std::string& root) {
                         cocos2d::UserDefault::destroyInstance();
                         cocos2d::FileUtils::getInstance()->setWritablePath(root);
                         auto* store = cocos2d::UserDefault::getInstance();
                         const std::string pending =
                             store->getStringForKey(AccountWalletDialog::pendingKey(kPlayer).c_str(), "");
                         const std::string resume =
                             store->getStringForKey(AccountWalletDialog::resumeKey(kPlayer).c_str(), "");
                         const bool resumable = AccountWalletDialog::hasPendingPayment(kPlayer);
                         cocos2d::UserDefault::destroyInstance();
                         if (pending.empty() && resume.empty())
                             return detail::exists(root + "UserDefault.xml") ? kCorrupt : kLost;
                         if (resumable != !resume.empty() || (!resume.empty() && pending.empty()))
                             return kCorrupt;
                         // The pending key is written first: it holds the newer of the two.
                         for (int n = 0; n < 3; ++n)
                             if (pending == orderCode(n) && (resume == orderCode(n) || resume == orderCode(0) ||
                                                             resume == orderCode(3 - n)))
                                 return n;
                         return kCorrupt;
                     }});
    return kinds;
}

} // namespace killtrials
