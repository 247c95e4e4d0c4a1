/*
 * Builds labels from the game font file first and turns to one shared system font helper, which
 * logs the failure, when that gives no label.
 */
#include "ui/GameLabel.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "base/CCConsole.h"

namespace qarn::ui {

namespace {

cocos2d::Label* systemFontLabel(const std::string& text, float fontSize)
{
    cocos2d::log("Game font unavailable: %s", kGameFontFile);
    return cocos2d::Label::createWithSystemFont(text, kSystemFontName, fontSize, cocos2d::Size::ZERO,
                                                cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
}

} // namespace

cocos2d::Label* createGameLabel(const std::string& text, float fontSize)
{
    cocos2d::Label* label = cocos2d::Label::createWithTTF(text, kGameFontFile, fontSize, cocos2d::Size::ZERO,
                                                          cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
    return label ? label : systemFontLabel(text, fontSize);
}

cocos2d::Label* createGameLabel(const std::string& text, float fontSize, const GameLabelFace& face)
{
    // Bold and outline go into the font configuration, so the first layout already includes them.
    cocos2d::TTFConfig config(kGameFontFile, fontSize);
    config.bold = face.bold;
    // A negative size counts as no outline.
    config.outlineSize = std::max(0, face.outlineSize);
    if (cocos2d::Label* label = cocos2d::Label::createWithTTF(config, text, cocos2d::TextHAlignment::LEFT))
        return label;
    cocos2d::Label* label = systemFontLabel(text, fontSize);
    // The system font label takes no such configuration, so bold is added afterwards; the outline
    // is left to the caller's enableOutline.
    if (label && face.bold)
        label->enableBold();
    return label;
}

} // namespace qarn::ui
