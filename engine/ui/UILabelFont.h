#pragma once
// Fonts of the labels inside widgets: a name that is an existing file is a TTF font, any other
// name a system font looked up by family.
#include <string>

#include "2d/CCLabel.h"
#include "platform/CCFileUtils.h"

namespace cocos2d::ui::labelfont {

inline bool isFontFile(const std::string& name) { return !name.empty() && FileUtils::getInstance()->isFileExist(name); }

inline std::string familyOf(const std::string& name) { return name.empty() ? std::string("Arial") : name; }

// A label of that font; a font file that cannot be read falls back to the system font.
inline Label* create(const std::string& text, const std::string& fontName, float fontSize)
{
    if (isFontFile(fontName))
        if (Label* label = Label::createWithTTF(text, fontName, fontSize))
            return label;
    return Label::createWithSystemFont(text, familyOf(fontName), fontSize);
}

// Applies the font to the label in place when it is of the same kind; false when the label must
// be made anew (switching between a font file and a system font).
inline bool apply(Label* label, const std::string& fontName, float fontSize)
{
    if (isFontFile(fontName)) {
        if (label->getLabelType() != Label::LabelType::TTF)
            return false;
        TTFConfig config = label->getTTFConfig();
        config.fontFilePath = fontName;
        config.fontSize = fontSize;
        return label->setTTFConfig(config);
    }
    if (label->getLabelType() == Label::LabelType::TTF)
        return false;
    label->setSystemFontName(familyOf(fontName));
    label->setSystemFontSize(fontSize);
    return true;
}

} // namespace cocos2d::ui::labelfont
