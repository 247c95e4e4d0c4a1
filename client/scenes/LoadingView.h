#pragma once
// What the loading screens share: the standard view (background, progress bar with its running
// indicator, percentage, a random tip and a status line), its renderer, the tip file and the fixed
// pictures every lobby entry preloads. Game thread only.
#include <string>
#include <vector>

namespace cocos2d {
class Label;
class Node;
class ProgressTimer;
} // namespace cocos2d

namespace qarn::loading {

inline constexpr const char* LoadingBackground = "/assets/cutscreen/1.bin";
inline constexpr const char* LoadingProgressTrack = "/assets/imgs/img8502.bin";
inline constexpr const char* LoadingProgressFill = "/assets/imgs/img8503.bin";
inline constexpr const char* LoadingProgressIndicator = "/assets/ani/71039.bin";
inline constexpr const char* LoadingTipsConfig = "config/load_txt.txt";

// The view's nodes belong to the parent it was built into; the view only points at them.
struct LoadingView {
    cocos2d::ProgressTimer* progressFill = nullptr;
    cocos2d::Node* indicator = nullptr;
    cocos2d::Label* percentLabel = nullptr;
    cocos2d::Label* statusLabel = nullptr;
};

// Builds the view into the parent; a null parent gives an all-null view.
LoadingView buildStandardView(cocos2d::Node* parent);
// Shows the percentage (clamped to 0..100) on the bar, the indicator and the label.
void renderStandardView(const LoadingView& view, float percent);

const std::vector<std::string>& staticLobbyAssetPaths();
// Exact match against the ten paths.
bool isStaticLobbyAsset(const std::string& path);
// Animations into the shared animation cache; other pictures as textures, the shipped store first.
// Logs nothing: the caller logs the reason left in `error`.
bool preloadStaticLobbyAsset(const std::string& path, std::string* error);

// The tips of one tip file: the trimmed text between the first and the last "|" of each line.
std::vector<std::string> parseTips(const std::string& text);

} // namespace qarn::loading
