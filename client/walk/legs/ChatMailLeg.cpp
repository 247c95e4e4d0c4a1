// The chat from the HUD's strip, a line sent through its field and send button, shown as an own
// bubble and in the strip ("chat.png"); then the mail from the social popup, the welcome mail's card
// and its claim, the HUD's coins up and the mail badge down ("mail.png").
#include "2d/CCMenuItem.h"
#include "base/CCConsole.h"
#include "base/ccUtils.h"
#include "features/social/ChatDialog.h"
#include "features/social/MailDialog.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudBadges.h"
#include "lobby/hud/HudFormat.h"
#include "lobby/hud/LobbyHud.h"
#include "lobby/zone/SocialPopup.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"
#include "walk/Leg.h"
#include "walk/Run.h"

namespace qarn::walk::legs {

namespace {

// Runs the chat and the mail as one list of steps: a step's lambda answers true once it is done
// and false to be asked again, and ctx.stop gives up with a reason. The dialogs are looked up anew
// in the steps that use them, so no pointer to one is carried from step to step. The chat has to
// be closed before the social popup is opened for the mail. The coins stored just before the
// mailbox is opened are what the last step measures the claim against.
constexpr const char* kChatLegLine = "Xin chao ca lang";

// The lobby's kept dialog of that class, or null.
template <typename Dialog>
Dialog* keptOverLobby(LobbyScene* lobby)
{
    // The first child of the class wins, whether it is shown or hidden, so a caller that needs it
    // on screen has to ask that separately, as the chat and mail steps do.
    for (cocos2d::Node* child : lobby->getChildren())
        if (auto* dialog = dynamic_cast<Dialog*>(child))
            return dialog;
    return nullptr;
}

std::vector<Step> chatMailSteps()
{
    return {
        custom(
            [](Ctx& ctx) {
                // The HUD is tested first because root() is called on it; a missing HUD and a
                // missing strip end in the same stop.
                return (ctx.lobby->hud() && tapNamed(ctx.lobby->hud()->root(), "lobby-chat-touch")) ||
                    ctx.stop("the HUD has no chat strip");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                auto* chat = keptOverLobby<chat::ChatDialog>(ctx.lobby);
                // Finding the dialog does not prove that it is open, hence chatDialogOpen as well.
                // The field is tested here because the next line writes into it.
                if (!chat || !ctx.lobby->chatDialogOpen() || !chat->inputField())
                    return ctx.stop("the chat did not open from its strip");
                chat->inputField()->setString(kChatLegLine);
                return tapNamed(chat, chat::ChatDialog::kSendName) || ctx.stop("the chat has no send button");
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                auto* chat = keptOverLobby<chat::ChatDialog>(ctx.lobby);
                if (!chat || !chat->inputField())
                    return false;
                // A field that still holds the line counts as not sent. This comes before the look
                // at the messages, because an equal line already last in the history would
                // otherwise pass for the unsent one.
                if (chat->inputField()->getString() == kChatLegLine) {
                    // The link was not in the zone yet: the line stayed in the field; send it again.
                    ctx.run.waitUntil = Clock::now() + kSettle;
                    // One step back is the step that fills the field and taps send, so both are
                    // done again after the wait.
                    return ctx.back(1);
                }
                const auto& lines = chat->messages();
                // The empty test must stay first, since back() on an empty vector is undefined.
                // Only the newest message is compared.
                if (lines.empty() || lines.back().text != kChatLegLine)
                    return false; // the stand-in's echo is on its way
                // The bubble's text must equal the line exactly, while the strip below only has to
                // contain it: a strip reading "Name: Xin chao ca lang" would do, a bubble reading
                // so would not.
                const bool ownBubble = lines.back().own &&
                    cocos2d::utils::findChild(chat, chat::ChatDialog::kBodyName) &&
                    textHolding(chat->scrollView(), kChatLegLine) == kChatLegLine;
                const bool inStrip =
                    ctx.lobby->hud() && !textHolding(ctx.lobby->hud()->chatPreviewClip(), kChatLegLine).empty();
                // Once the message is in the list, a missing bubble or strip text is a failure and
                // not something to wait for.
                if (!ownBubble || !inStrip)
                    return ctx.stop("the sent line shows neither as an own bubble nor in the strip");
                cocos2d::log("Scripted run sent a chat line: an own bubble in the chat and \"%s\" in the strip",
                             chat->latestMessagePreview().c_str());
                return true;
            },
            Then::NextFrame, "chat.png"),
        custom(
            [](Ctx& ctx) {
                // Takes two passes: the first closes the chat and returns false to let it settle,
                // the second finds it closed and goes on to the popup.
                if (ctx.lobby->chatDialogOpen()) {
                    ctx.lobby->closeChatDialog();
                    ctx.run.waitUntil = Clock::now() + kSettle;
                    return false;
                }
                if (!ctx.lobby->socialPopup())
                    return ctx.stop("the lobby has no social popup");
                // toggle() flips the popup, so this relies on it being closed until now; an open
                // one would be shut and the next step would miss its mail entry.
                ctx.lobby->socialPopup()->toggle();
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                if (!ctx.lobby->socialPopup()->mailItem())
                    return ctx.stop("the social popup has no mail entry");
                // Both numbers are taken before the tap, while the claim cannot have changed them
                // yet.
                ctx.number("coins") = ctx.lobby->profile().coins;
                ctx.number("mail badge") = ctx.lobby->hud()->badges().mailBadgeCount();
                tapCentreThroughWindow(ctx.lobby->socialPopup()->mailItem());
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                auto* mail = keptOverLobby<mail::MailDialog>(ctx.lobby);
                if (!mail || !mail->isVisible())
                    return ctx.stop("the mail did not open from the social popup");
                // Loading is asked before the list is judged, or a mailbox still being read would
                // be reported as one without mail.
                if (mail->loading())
                    return false;
                // Row 0 belongs to the first mail, whose subject is logged below; the next step
                // expects that mail's card to offer a claim.
                if (mail->mails().empty() || !tapNamed(mail, "mail-row-0"))
                    return ctx.stop("the mailbox shows no mail");
                cocos2d::log("Scripted run opened the mailbox from the social popup: %d mails, the first \"%s\"",
                             static_cast<int>(mail->mails().size()), mail->mails()[0].subject.c_str());
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                auto* mail = keptOverLobby<mail::MailDialog>(ctx.lobby);
                cocos2d::Node* area = mail && mail->detailRoot()
                    ? cocos2d::utils::findChild(mail->detailRoot(), mail::MailDialog::kClaimAreaName)
                    : nullptr;
                // The button is the first child of the claim area's first child. Each level is
                // checked for children before front() is called on it, so an area without a button
                // ends as null.
                cocos2d::Node* claim =
                    area && !area->getChildren().empty() && !area->getChildren().front()->getChildren().empty()
                    ? area->getChildren().front()->getChildren().front()
                    : nullptr;
                // The cast of a null pointer is null, so this one test covers a missing card, a
                // missing area, an empty level and a node that is not a menu item.
                if (!dynamic_cast<cocos2d::MenuItem*>(claim))
                    return ctx.stop("the welcome mail's card offers no claim");
                tapCentreThroughWindow(claim);
                return true;
            },
            Then::Settle),
        custom(
            [](Ctx& ctx) {
                auto* mail = keptOverLobby<mail::MailDialog>(ctx.lobby);
                const int64_t coins = ctx.lobby->profile().coins;
                // Waits for the whole chain: no claim under way, a changed balance, and the HUD
                // showing it. With 500 coins stored, a balance of 500 waits, and so does 1500
                // while the HUD still shows 500. The claimed mail must therefore change the coins,
                // or the step does not finish.
                if (!mail || mail->claimingMailId() != 0 || coins == ctx.number("coins") ||
                    !hudShowsNumber(ctx.lobby, coins))
                    return false;
                cocos2d::log("Scripted run claimed the welcome mail: coins %lld -> %lld, the HUD shows %s, the mail "
                             "badge %d -> %d",
                             static_cast<long long>(ctx.number("coins")), static_cast<long long>(coins),
                             lobby::formatCompactNumber(coins).c_str(), static_cast<int32_t>(ctx.number("mail badge")),
                             ctx.lobby->hud()->badges().mailBadgeCount());
                return true;
            },
            Then::NextFrame, "mail.png"),
    };
}

} // namespace

void registerChatMailLeg() { registerLeg({"chat-mail", "CHAT_MAIL", 260, false, chatMailSteps}); }

} // namespace qarn::walk::legs
