#pragma once
// The treasure hunt's widgets and geometry: tab images, the fragment ring, the tray pages, the
// slots and quantity badges, the immunity clock's text.
#include <cstdint>
#include <functional>
#include <string>

#include "math/Vec2.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::challenge::visual {

using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

std::string tabTextAsset(bool first, bool active);
// Restyles a tab: the background at 100 points wide, the text fitted inside and 2 points taller.
void updateTab(cocos2d::MenuItemSprite* button, cocos2d::Sprite* textSprite, cocos2d::Texture2D* background,
               cocos2d::Texture2D* text);
float truceClockX(cocos2d::Label* label, float fallback);
void configureArtifactNameLabel(cocos2d::Label* label);
std::string artifactIconPath(int32_t templateId);
float artifactPreviewSize(bool wing);
void fit(cocos2d::Node* sprite, bool uniform, float width, float height);
cocos2d::Vec2 fragmentSlotPosition(int32_t count, int32_t index);
int32_t trayPageCount(int32_t count);
float traySlotX(int32_t k);
std::string rankFrameAsset(const std::string& rank);
// "hh:mm:ss" of the seconds rounded up (hours not wrapped; NaN and negatives as zero, beyond what a
// 64-bit count holds as its largest), or the waiting text while a sync is pending.
std::string immunityClockText(double seconds, bool syncPending);

cocos2d::Node* createSlot(int32_t templateId, const std::string& rank, float size, bool selected,
                          const SpriteLoader& spriteLoader, std::function<void()> onClick, bool withFrame);
cocos2d::Node* createItemSlot(int32_t templateId, const std::string& rank, bool selected,
                              const SpriteLoader& spriteLoader, std::function<void()> onClick);
cocos2d::Node* createFragmentSlot(int32_t templateId, int32_t quantity, const SpriteLoader& spriteLoader,
                                  std::function<void()> onClick);
cocos2d::Node* createQuantityBadge(int32_t quantity, const SpriteLoader& spriteLoader);

} // namespace qarn::challenge::visual
