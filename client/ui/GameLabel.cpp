#include "ui/GameLabel.h"

#include "2d/CCLabel.h"
#include "base/CCConsole.h"

namespace qarn::ui {

cocos2d::Label* createGameLabel(const std::string& text, float fontSize)
{
    cocos2d::Label* label = cocos2d::Label::createWithTTF(text, kGameFontFile, fontSize, cocos2d::Size::ZERO,
                                                          cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
    if (label)
        return label;
    cocos2d::log("Game font unavailable: %s", kGameFontFile);
    return cocos2d::Label::createWithSystemFont(text, kSystemFontName, fontSize, cocos2d::Size::ZERO,
                                                cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
}

} // namespace qarn::ui
