#pragma once
// The UI layout document "/assets/config/ui-layout.bin": offsets, scales and image replacements
// for named interface elements, shipped by the server as an asset. A process-wide, read-only cache
// that is loaded on first use and again after every change of the asset manifest. Every failure
// degrades silently to no override. Game thread only.
#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

namespace cocos2d {
class Node;
}

namespace qarn::assets {
struct MaterializedAsset;
}

namespace qarn::ui {

inline constexpr const char* kUiLayoutAssetPath = "/assets/config/ui-layout.bin";

// Limits applied to the document's values.
inline constexpr float kUiLayoutMaxOffset = 200.f;
inline constexpr float kUiLayoutMinScale = 0.5f;
inline constexpr float kUiLayoutMaxScale = 1.5f;

// The document, loaded first when needed; its root is always an object.
const rapidjson::Document& uiLayoutDocument();

// The element's object, or null (no name, no "elements" object, no such element, not an object).
const rapidjson::Value* uiLayoutEntry(const char* elementName);
const rapidjson::Value* uiLayoutEntry(const std::string& elementName);

// Adds the element's clamped offsets to the node's position and multiplies its scale (set on both
// axes) by the clamped scale. Relative to the node's state: callers apply it once.
void applyUiLayoutOverride(cocos2d::Node* node, const char* elementName);
void applyUiLayoutOverride(cocos2d::Node* node, const std::string& elementName);

// The element's "assetPath" when it passes every check (a safe "/assets/....bin" path of 12 to 128
// bytes that the current manifest lists as an image), otherwise the fallback ("" for null).
std::string resolveUiAssetPath(const char* elementName, const char* fallbackPath);
std::string resolveUiAssetPath(const std::string& elementName, const std::string& fallbackPath);

// Where the document and the image types come from: the process-wide asset service, unless a
// test gives its own. Setting a source (or restoring the default with an empty one) forgets the
// loaded document.
struct UiLayoutAssets {
    std::function<uint64_t()> manifestSequence;
    std::function<bool(const std::string& logicalPath, assets::MaterializedAsset* out)> materialize;
    std::function<std::string(const std::string& logicalPath)> assetType; // empty when not listed
};
void setUiLayoutAssets(UiLayoutAssets source);

// Whether `path` passes the shape checks of an "assetPath" (everything but the manifest lookup).
bool isAcceptableUiAssetPathShape(const std::string& path);

} // namespace qarn::ui
