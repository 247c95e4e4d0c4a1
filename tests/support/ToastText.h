// The text of the toast a host shows (its GameNotification child): the first non-empty label
// under it, or empty without a toast.
#pragma once

#include <string>

#include "2d/CCLabel.h"
#include "2d/CCNode.h"
#include "ui/GameNotification.h"

namespace qarn::test {

inline std::string firstLabelText(cocos2d::Node* node)
{
    if (!node)
        return {};
    if (auto* label = dynamic_cast<cocos2d::Label*>(node); label && !label->getString().empty())
        return label->getString();
    for (cocos2d::Node* child : node->getChildren())
        if (std::string text = firstLabelText(child); !text.empty())
            return text;
    return {};
}

inline std::string toastText(cocos2d::Node* host)
{
    return host ? firstLabelText(host->getChildByName(ui::GameNotification::kNodeName)) : std::string();
}

} // namespace qarn::test
