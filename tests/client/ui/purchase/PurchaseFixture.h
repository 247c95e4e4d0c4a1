#pragma once
// The purchase prompt tests' fixture: the quest dialog tests' running scene, package and stand-in,
// with the prompt's requests going through the process gateway client and noted by address and
// envelope; helpers to press the prompt's buttons and read what it shows.
#include "../../lobby/dialogs/QuestAlchemyFixture.h"

#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "base/ccUtils.h"
#include "ui/ResourcePurchasePrompt.h"

namespace purchasetest {

class PurchaseTest : public dialogtest::QuestAlchemyTest {
protected:
    // A fresh account with a character; what it sent so far is forgotten.
    qarn::network::CharacterProfile enterFresh()
    {
        const qarn::network::CharacterProfile profile = enter();
        forgetSent();
        return profile;
    }
    void forgetSent()
    {
        transport->sent.clear();
        transport->bodies.clear();
    }
    // Nothing in flight, and the frames after the last answer in which the prompt re-renders.
    bool settle()
    {
        if (!idle())
            return false;
        harness.step(0.0f);
        harness.step(0.0f);
        return true;
    }
    // The payload of the first request to the address, as compact JSON text; empty for none.
    std::string sentPayload(const std::string& address) const
    {
        for (size_t i = 0; i < transport->sent.size(); ++i) {
            if (transport->sent[i] != address)
                continue;
            rapidjson::Document d;
            d.Parse(transport->bodies[i].c_str());
            if (!d.IsObject() || !d.HasMember("payload"))
                return {};
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            d["payload"].Accept(writer);
            return buffer.GetString();
        }
        return {};
    }

    cocos2d::Node* prompt() const { return scene->getChildByName(qarn::ui::kResourcePurchasePromptName); }
    static cocos2d::Node* find(cocos2d::Node* root, const std::string& name)
    {
        return cocos2d::utils::findChild(root, name);
    }
    cocos2d::MenuItem* item(const std::string& name) const
    {
        return dynamic_cast<cocos2d::MenuItem*>(find(prompt(), name));
    }
    // Presses a button of the prompt as a tap would, then lets it render.
    void press(const std::string& name)
    {
        cocos2d::MenuItem* found = item(name);
        ASSERT_NE(found, nullptr) << name;
        ASSERT_TRUE(found->isEnabled()) << name;
        found->activate();
        harness.step(0.0f);
        harness.step(0.0f);
    }
    // Every label text of the prompt, each followed by "|".
    std::string texts() const { return joinTexts(prompt()); }
    static std::string joinTexts(cocos2d::Node* node)
    {
        if (!node)
            return {};
        std::string out;
        if (auto* label = dynamic_cast<cocos2d::Label*>(node); label && !label->getString().empty())
            out = label->getString() + "|";
        for (cocos2d::Node* child : node->getChildren())
            out += joinTexts(child);
        return out;
    }
    std::string toast() const { return toastText(); }
    std::vector<std::string> addresses() const { return transport->sent; }
};

} // namespace purchasetest
