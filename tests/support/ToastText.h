// The text of the toast a host shows (its GameNotification child): the first non-empty label
// under it, or empty without a toast; and the whole toast as shown: text, kind, seconds, offset.
#pragma once

#include <ostream>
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

struct ShownToast {
    std::string text;
    int kind = -1; // -1: no toast
    float seconds = 0.f;
    float yOffset = 0.f;
    bool operator==(const ShownToast& other) const
    {
        return text == other.text && kind == other.kind && seconds == other.seconds && yOffset == other.yOffset;
    }
};

inline void PrintTo(const ShownToast& toast, std::ostream* out)
{
    *out << '"' << toast.text << "\" kind " << toast.kind << ", " << toast.seconds << " s, y " << toast.yOffset;
}

inline ShownToast shownToast(cocos2d::Node* host)
{
    ShownToast out;
    ui::GameNotification::Options options;
    if (!ui::GameNotification::shownOptions(host, &options))
        return out;
    out.text = toastText(host);
    out.kind = options.kind;
    out.seconds = options.seconds;
    out.yOffset = options.yOffset;
    return out;
}

} // namespace qarn::test
