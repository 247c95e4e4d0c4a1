// The friends feature in the application: the friends dialog under the lobby's friends key, the
// realtime friend notices, and the arena card's friend button through the invitation flow.
#include "2d/CCSprite.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/social/ChatDialog.h"
#include "features/social/MailDialog.h"
#include "features/social/FriendInviteFlow.h"
#include "features/social/FriendNotice.h"
#include "features/social/FriendSession.h"
#include "features/social/FriendsDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "network/realtime/GatewayRealtimeSession.h"
#include "renderer/CCTexture2D.h"

namespace qarn::features {

namespace {

// The list-mode dialog as the lobby hosts it: no loader, no session given (one is made when the
// player has a character). It removes itself when it closes.
class HostedFriendsDialog final : public social::FriendsDialog, public lobby::FeatureDialog {
public:
    static HostedFriendsDialog* create()
    {
        return static_cast<HostedFriendsDialog*>(
            setUp(new (std::nothrow) HostedFriendsDialog(), nullptr, false, nullptr));
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile&) override { }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        _onClosed = opening.onClosed;
        show(getParent(), getLocalZOrder());
    }
    void dismiss() override { dismiss(nullptr); }
    void dismiss(const std::function<void()>& onDismissed) override
    {
        FriendsDialog::dismiss([this, onDismissed] {
            if (onDismissed)
                onDismissed();
            if (auto onClosed = std::move(_onClosed))
                onClosed(nullptr);
        });
    }

private:
    std::function<void(const network::CharacterProfile*)> _onClosed;
};

// The lobby's one chat window: its hooks are the lobby's strip and realtime link.
class HostedChatDialog final : public chat::ChatDialog, public lobby::FeatureDialog {
public:
    static HostedChatDialog* create(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) HostedChatDialog();
        if (!dialog || !dialog->initWithProfile(context.profile, nullptr)) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        dialog->setSendMessageCallback(context.hooks.sendMessage);
        dialog->setLatestMessageCallback(context.hooks.latestMessage);
        return dialog;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { ChatDialog::setProfile(profile); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        auto onClosed = opening.onClosed;
        ChatDialog::present([onClosed] {
            if (onClosed)
                onClosed(nullptr);
        });
    }
    void dismiss() override { ChatDialog::dismiss(); }
    // The lobby asks for the strip too: an unchanged history still reports its newest line.
    void refreshHistory() override
    {
        if (!ChatDialog::refreshHistory() && latestMessageCallback())
            latestMessageCallback()(latestMessagePreview());
    }
    void showChatRejected(const std::string& code, int32_t seconds, int32_t count) override
    {
        ChatDialog::showChatRejected(code, seconds, count);
    }
    lobby::zone::ChatPreviewSource* chatPreviewSource() override { return this; }
};

// The lobby's one mailbox: its badge and the profiles its claims produce go to the lobby.
class HostedMailDialog final : public mail::MailDialog, public lobby::FeatureDialog {
public:
    static HostedMailDialog* create(const lobby::FeatureDialogContext& context)
    {
        auto* dialog = new (std::nothrow) HostedMailDialog();
        if (!dialog || !dialog->initWithProfile(context.profile, nullptr)) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        dialog->setBadgeCountCallback(context.hooks.badgeCount);
        dialog->setProfileUpdateCallback(context.hooks.profileUpdated);
        return dialog;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const network::CharacterProfile& profile) override { MailDialog::setProfile(profile); }
    void present(const lobby::FeatureDialogOpening& opening) override
    {
        auto onClosed = opening.onClosed;
        MailDialog::present([onClosed] {
            if (onClosed)
                onClosed(nullptr);
        });
    }
    void dismiss() override { MailDialog::dismiss(); }
    bool dismissTopOverlay() override
    {
        if (!detailRoot())
            return false;
        closeMailDetail();
        return true;
    }
};

arena::CharacterFriendRow cardRow(const social::FriendItemData& row) { return {row.id, row.isFriend, row.requested}; }

// The row of the id as the session now holds it, searched in every list it may have moved to.
const social::FriendItemData* heldRow(const social::FriendSession& session, int64_t id)
{
    for (const auto* list : {&session.results, &session.friends, &session.requests, &session.blocked}) {
        for (const social::FriendItemData& row : *list) {
            if (row.id == id)
                return &row;
        }
    }
    return nullptr;
}

} // namespace

void registerSocial()
{
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kFriends,
        [](const lobby::FeatureDialogContext&) -> lobby::FeatureDialog* { return HostedFriendsDialog::create(); });
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kChat,
        [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedChatDialog::create(context);
        });
    lobby::FeatureDialogRegistry::instance().registerDialog(
        lobby::feature::kMail,
        [](const lobby::FeatureDialogContext& context) -> lobby::FeatureDialog* {
            return HostedMailDialog::create(context);
        });
    network::GatewayRealtimeSession::friendNoticeHook() = &social::friendNotice;

    arena::CharacterFriendHook& hook = arena::characterFriendHook();
    hook.lookup = [](cocos2d::Node* node, int64_t characterId, arena::CharacterFriendHook::Found found) {
        social::FriendInviteFlow::lookup(
            node, characterId,
            [found](const std::shared_ptr<social::FriendSession>& session, const social::FriendItemData& row) {
                if (found)
                    found(std::static_pointer_cast<void>(session), cardRow(row));
            });
    };
    hook.confirm = [](cocos2d::Node* node, const arena::CharacterFriendHook::Session& opaque,
                      const arena::CharacterFriendRow& cardRowIn, const arena::ArenaSpriteLoader& loader,
                      std::function<void(const arena::CharacterFriendRow* row)> done) {
        auto session = std::static_pointer_cast<social::FriendSession>(opaque);
        if (!session)
            return;
        const social::FriendItemData* known = heldRow(*session, cardRowIn.id);
        social::FriendItemData row = known ? *known : social::FriendItemData();
        row.id = cardRowIn.id;
        row.isFriend = cardRowIn.isFriend;
        row.requested = cardRowIn.requested;
        social::FriendTextureLoader textures = [loader](const std::string& path) -> cocos2d::Texture2D* {
            cocos2d::Sprite* sprite = loader ? loader(path) : nullptr;
            return sprite ? sprite->getTexture() : nullptr;
        };
        const arena::CharacterFriendRow asked = cardRowIn;
        const uint64_t before = session->generation;
        std::weak_ptr<social::FriendSession> weak = session;
        social::FriendInviteFlow::confirm(node, session, row, textures, [weak, asked, before, done] {
            std::shared_ptr<social::FriendSession> held = weak.lock();
            const social::FriendItemData* now = held ? heldRow(*held, asked.id) : nullptr;
            arena::CharacterFriendRow updated = now ? cardRow(*now) : asked;
            // The reply to a request lists no search results: an applied reply that does not show
            // the player (not a friend, not blocked) means the request stands.
            const bool applied = held && held->generation > before;
            if (!now && applied)
                updated.requested = true;
            if (done)
                done(now || applied ? &updated : nullptr);
        });
    };
}

} // namespace qarn::features
