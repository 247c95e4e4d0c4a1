/*
 * Finds another player by id and offers to send that player a friend request. `lookup` searches
 * through a session it creates and hands the matching row over together with that session;
 * `confirm` can then use both to open a dialog whose confirmation sends the request.
 */
#include "features/social/FriendInviteFlow.h"

#include "2d/CCNode.h"
#include "core/SafeRef.h"
#include "features/social/FriendSession.h"
#include "localization/LocalizedText.h"
#include "ui/ItemQuantityDialog.h"

namespace qarn::social {

void FriendInviteFlow::lookup(cocos2d::Node* host, int64_t characterId, Found found)
{
    if (characterId <= 0)
        return;
    std::shared_ptr<FriendSession> session = FriendSession::create();
    memory::SafeRef<cocos2d::Node> hostRef(host);
    // The session is captured weakly: its own request holds it while it is in flight.
    std::weak_ptr<FriendSession> weak = session;
    session->run(host, "search", 0, std::to_string(characterId), 0, 1, [weak, hostRef, characterId, found] {
        // Fails once nobody holds the session any more. A receiver that wants to go on with it,
        // for example into `confirm`, must keep the pointer it is given, as nothing here does.
        std::shared_ptr<FriendSession> owner = weak.lock();
        cocos2d::Node* node = hostRef.get();
        if (!owner || !node || !node->isRunning())
            return;
        // The id went out as search text, so the results are compared by number and only an exact
        // match is reported; without one, `found` is not called.
        for (const FriendItemData& row : owner->results) {
            if (row.id == characterId) {
                if (found)
                    found(owner, row);
                return;
            }
        }
    });
}

void FriendInviteFlow::confirm(cocos2d::Node* host, const std::shared_ptr<FriendSession>& session,
                               const FriendItemData& row, const FriendTextureLoader& textureLoader,
                               std::function<void()> done)
{
    // These states are tested when the dialog opens; on confirmation only the host is tested
    // again.
    if (!host || !session || session->busy || row.isFriend || row.requested || host->getChildByName(kConfirmName))
        return;
    ui::QuantityDialogParams params;
    params.mode = static_cast<int32_t>(ui::QuantityDialogMode::Confirm);
    params.itemName = row.name;
    params.message = localization::errorTextForCode("FRIEND_INVITE_CONFIRM");
    params.confirmIcon = "/assets/imgs/img90019.bin";
    // The confirmation is a child of the host, so the plain pointer is valid whenever it runs.
    const int64_t target = row.id;
    // Captures the id alone, since `row` is the caller's and may be gone when the player answers.
    params.onConfirm = [host, session, target, done](int32_t) {
        if (host->isRunning())
            session->run(host, "request", target, std::string(), 0, 1, done);
    };
    ui::ItemQuantityDialog* dialog = ui::ItemQuantityDialog::create(params, textureLoader, nullptr, nullptr);
    if (!dialog)
        return;
    // The name is what the guard above looks for, so it keeps a second confirmation from opening.
    dialog->setName(kConfirmName);
    host->addChild(dialog, kConfirmZ);
    dialog->present();
}

} // namespace qarn::social
