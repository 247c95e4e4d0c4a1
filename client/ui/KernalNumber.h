#pragma once
// Stylised numbers drawn from a pre-rendered glyph strip: one sprite per character, cut from the
// strip's cells, at a chosen glyph height. The strip's file name decides which symbols it holds.
// Game thread only.
#include <string>

#include "2d/CCNode.h"

namespace cocos2d {
class Texture2D;
}

namespace qarn::ui {

class KernalNumber : public cocos2d::Node {
public:
    // The strip from the shipped store, else the downloaded one; null (and the log line
    // "KernalNumber asset unavailable (%s): %s") when neither has it.
    static KernalNumber* create(const std::string& assetPath, const std::string& text, float glyphHeight);
    // For callers that cache strip textures themselves. Null for a null texture or a glyph height of
    // 0 or less.
    static KernalNumber* createWithTexture(cocos2d::Texture2D* texture, const std::string& text, float glyphHeight,
                                           const std::string& assetPath);
    // The symbols of the strip named by the path's file stem, in cell order.
    static std::string symbolsForAsset(const std::string& assetPath);

    bool initWithTexture(cocos2d::Texture2D* texture, const std::string& text, float glyphHeight,
                         const std::string& symbols);
    // Rebuilds the glyphs only when the text differs from the shown one.
    void setValue(const std::string& text);

    const std::string& text() const { return _text; }
    const std::string& symbols() const { return _symbols; }
    float glyphHeight() const { return _glyphHeight; }

protected:
    KernalNumber() = default;
    ~KernalNumber() override;
    // The shared create() tail deletes an instance whose init failed.
    friend KernalNumber* cocos2d::detail::finishCreate<>(KernalNumber*, bool);

private:
    void rebuild();

    cocos2d::Texture2D* _texture = nullptr;
    std::string _text;
    std::string _symbols;
    float _glyphHeight = 0.f;
};

} // namespace qarn::ui
