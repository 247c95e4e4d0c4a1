#pragma once
// What screens show while they wait for the server or are covered by another screen: a "loading
// data" label, a full-screen waiting overlay with a looping animation, pausing and resuming a
// whole node tree, and releasing graphics memory nothing uses. Each caller names its own
// overlays, so one node can carry several. Game thread only.
#include <string>

namespace cocos2d {
class Node;
}

namespace qarn::ui {

inline constexpr const char* kInspectionWaitingAnimationPath = "/assets/ani/5801.bin";

// Adds the label once (the node's child called `name`) or removes it.
void setDataLoading(cocos2d::Node* node, const std::string& name, bool loading);
// Replaces the node's waiting overlay called `name` by a new one; it does not block input.
void showCharacterInspectionWaiting(cocos2d::Node* node, const std::string& name);
void clearCharacterInspectionWaiting(cocos2d::Node* node, const std::string& name);
// Resumes or pauses the timers, update callbacks and actions of the node and all its descendants.
void setNodeTreeRuntimeActive(cocos2d::Node* node, bool active);
void trimUnusedGraphicsMemory();

} // namespace qarn::ui
