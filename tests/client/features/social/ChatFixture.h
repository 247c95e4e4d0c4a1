#pragma once
// The chat tests' fixture: the social fixture with the chat history bound to a character of its
// own and lines fed to it as the realtime link would; the history is emptied afterwards.
#include "SocialFixture.h"

#include "features/social/ChatDialog.h"
#include "network/ChatHistory.h"

namespace socialtest {

class ChatTest : public SocialTest {
protected:
    static constexpr int64_t kAccount = 71;
    static constexpr int64_t kCharacter = 7100;

    void SetUp() override
    {
        SocialTest::SetUp();
        profile.accountId = kAccount;
        profile.id = kCharacter;
        profile.name = "Mây";
        qarn::chat::ChatHistory::instance().beginCharacter(kAccount, kCharacter);
    }
    void TearDown() override
    {
        qarn::chat::ChatHistory::instance().clear();
        SocialTest::TearDown();
    }

    // A "chatMessage" frame; `extra` adds members (",\"kind\":\"pet\"").
    static bool say(int64_t characterId, const std::string& sender, const std::string& text,
                    const std::string& extra = "")
    {
        return qarn::chat::ChatHistory::instance().appendRealtimeMessage(
            "{\"type\":\"chatMessage\",\"characterId\":" + std::to_string(characterId) + ",\"sender\":\"" + sender +
            "\",\"text\":\"" + text + "\",\"playerName\":\"" + sender + "\"" + extra + "}");
    }

    // A dialog added hidden to the scene, as the lobby keeps it.
    qarn::chat::ChatDialog* makeDialog()
    {
        qarn::chat::ChatDialog* dialog = qarn::chat::ChatDialog::create(profile, nullptr);
        if (dialog) {
            dialog->setVisible(false);
            scene->addChild(dialog, 120);
        }
        return dialog;
    }

    // The rows of the list, from the top (oldest) down.
    static std::vector<cocos2d::Node*> rows(qarn::chat::ChatDialog* dialog)
    {
        std::vector<cocos2d::Node*> out;
        for (cocos2d::Node* row : dialog->scrollView()->getInnerContainer()->getChildren())
            out.push_back(row);
        std::sort(out.begin(), out.end(),
                  [](cocos2d::Node* a, cocos2d::Node* b) { return a->getPositionY() > b->getPositionY(); });
        return out;
    }

    qarn::network::CharacterProfile profile;
};

} // namespace socialtest
