/*
 * Lets a feature through by comparing two VIP levels, and on refusal shows a notice that prefers
 * the text for the exact level over the general one.
 */
#include "ui/VipGate.h"

#include <string>

#include "localization/LocalizedText.h"
#include "ui/GameNotification.h"

namespace qarn::ui {

bool requireVip(cocos2d::Node* node, int vipLevel, int requiredLevel)
{
    if (requiredLevel <= 0 || vipLevel >= requiredLevel)
        return true;
    const char* text = localization::errorTextForCode("VIP_REQUIRED_" + std::to_string(requiredLevel));
    if (!text)
        text = localization::errorTextForCode("VIP_LEVEL_REQUIRED");
    // Without a node the refusal is silent, but the result is still false.
    if (node)
        GameNotification::show(node, text ? text : "", GameNotification::Options(GameNotification::Notice, 2.6f, 0.f));
    return false;
}

} // namespace qarn::ui
