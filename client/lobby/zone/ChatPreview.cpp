/*
 * Lays out the newest chat in two rows of prefix and text labels. update splits each preview into
 * sender and text, measures the latest message in the first row's labels, then picks a layout:
 * previous message above the latest, the latest alone wrapped over both rows, or sender plus
 * attachment. The labels double as measuring tools, so text must be set before its width is read,
 * and final strings overwrite the trial ones.
 */
#include "lobby/zone/ChatPreview.h"

#include <algorithm>

#include "2d/CCLabel.h"

namespace qarn::lobby::zone {
namespace {

float widthOf(cocos2d::Label* label) { return label->getContentSize().width; }

} // namespace

PreviewLine splitChatPreview(const std::string& preview)
{
    PreviewLine line;
    const size_t close = preview.find("] ");
    if (preview.empty() || preview[0] != '[' || close == std::string::npos) {
        line.text = preview;
        return line;
    }
    // The prefix keeps its closing bracket and the separating space is dropped: "[An] hi" becomes
    // "[An]" and "hi". A later "] " stays in the text.
    line.prefix = preview.substr(0, close + 1);
    line.text = preview.substr(close + 2);
    return line;
}

PreviewColors chatPreviewColorsBySender(const std::string& prefix, bool own)
{
    // Tested before own, so a system line keeps its colours even when own is true.
    if (prefix == ChatPreview::kSystemPrefix)
        return {cocos2d::Color4B(44, 151, 202, 255), cocos2d::Color4B(205, 72, 42, 255)};
    if (own)
        return {cocos2d::Color4B(34, 142, 194, 255), cocos2d::Color4B(72, 63, 55, 255)};
    return {cocos2d::Color4B(31, 139, 188, 255), cocos2d::Color4B(72, 63, 55, 255)};
}

PreviewColors chatPreviewColors(const std::string& prefix, const std::string& ownDisplayName)
{
    return chatPreviewColorsBySender(prefix, prefix == "[" + ownDisplayName + "]");
}

ChatPreview::ChatPreview(const ChatPreviewNodes& nodes, std::string ownDisplayName)
    : _nodes(nodes)
    , _ownDisplayName(std::move(ownDisplayName))
{
}

ChatPreview::~ChatPreview()
{
    // Balances the retain taken in update.
    if (_attachment)
        _attachment->release();
}

void ChatPreview::update(const std::string& latestPreview, ChatPreviewSource* source, std::optional<bool> latestOwn)
{
    // All five nodes are required; with one missing, nothing is touched and the old attachment
    // stays as it was.
    if (!_nodes.area || !_nodes.line1Prefix || !_nodes.line1Text || !_nodes.line2Prefix || !_nodes.line2Text)
        return;
    const PreviewLine latest = splitChatPreview(latestPreview);
    const PreviewLine previous = splitChatPreview(source ? source->previousMessagePreview() : std::string());
    for (cocos2d::Label* label : {_nodes.line1Prefix, _nodes.line1Text, _nodes.line2Prefix, _nodes.line2Text})
        label->setString("");
    // The preview's own reference keeps the node alive through its removal from the parent, so it
    // is released only afterwards.
    if (_attachment) {
        _attachment->removeFromParent();
        _attachment->release();
        _attachment = nullptr;
    }
    if (source)
        _attachment = source->createLatestMessageAttachmentPreview();
    // The node joins the area only at the end of update, so this reference holds it until then and
    // lets the next update remove it.
    if (_attachment)
        _attachment->retain();

    const cocos2d::Size area = _nodes.area->getContentSize();
    // y grows upwards, so the second row has the smaller value: an area 60 high puts the rows at
    // 55 and 26.
    const float top = area.height - kTopInset;
    const float second = top - kLineStep;
    // A given false differs from no value: it forces the colours of another sender even when the
    // name in the prefix matches the own one.
    const PreviewColors latestColors = latestOwn ? chatPreviewColorsBySender(latest.prefix, *latestOwn)
                                                 : chatPreviewColors(latest.prefix, _ownDisplayName);

    _nodes.line1Prefix->setString(latest.prefix);
    _nodes.line1Text->setString(latest.text);
    const float senderWidth = latest.prefix.empty() ? 0.0f : widthOf(_nodes.line1Prefix) + kSenderGap;
    const bool fits = senderWidth + widthOf(_nodes.line1Text) <= area.width;

    // The latest message takes both rows when it has an attachment, when the previous one has no
    // sender prefix, or when it is too wide for one row.
    if (_attachment || previous.prefix.empty() || !fits) {
        _nodes.line1Prefix->setTextColor(latestColors.sender);
        _nodes.line1Prefix->setPosition(0, top);
        const float available = std::max(1.0f, area.width - senderWidth);
        if (widthOf(_nodes.line1Text) > available) {
            // The longest run up to a space that fits stays; the rest goes below.
            std::string first;
            std::string rest = latest.text;
            // If "good morning" fits but "good morning all" does not, the rows become "good
            // morning" and "all". When even the first word is too wide, or there is no space, the
            // first row stays empty and the whole text goes below.
            for (size_t space = latest.text.find(' '); space != std::string::npos;
                 space = latest.text.find(' ', space + 1)) {
                _nodes.line1Text->setString(latest.text.substr(0, space));
                if (widthOf(_nodes.line1Text) > available)
                    break;
                first = latest.text.substr(0, space);
                rest = latest.text.substr(space + 1);
            }
            // The label still holds the last run tried, which may be the one that was too wide.
            _nodes.line1Text->setString(first);
            _nodes.line2Text->setString(rest);
        }
        _nodes.line1Text->setTextColor(latestColors.text);
        _nodes.line2Text->setTextColor(latestColors.text);
        _nodes.line1Text->setPosition(senderWidth, top);
        _nodes.line2Text->setPosition(0, second);
    } else {
        // latestOwn speaks only for the latest line, so the previous sender is judged by name.
        const PreviewColors previousColors = chatPreviewColors(previous.prefix, _ownDisplayName);
        _nodes.line1Prefix->setString(previous.prefix);
        _nodes.line1Prefix->setTextColor(previousColors.sender);
        _nodes.line1Prefix->setPosition(0, top);
        _nodes.line1Text->setString(previous.text);
        _nodes.line1Text->setTextColor(previousColors.text);
        _nodes.line1Text->setPosition(widthOf(_nodes.line1Prefix) + kSenderGap, top);
        _nodes.line2Prefix->setString(latest.prefix);
        _nodes.line2Prefix->setTextColor(latestColors.sender);
        _nodes.line2Prefix->setPosition(0, second);
        _nodes.line2Text->setString(latest.text);
        _nodes.line2Text->setTextColor(latestColors.text);
        _nodes.line2Text->setPosition(latest.prefix.empty() ? 0.0f : widthOf(_nodes.line2Prefix) + kSenderGap, second);
    }

    // An attachment replaces the message text, leaving only the sender beside it. A prefix 80 wide
    // puts the node at 80 + 7 + 44 = 131.
    if (_attachment) {
        _nodes.line1Text->setString("");
        _nodes.line2Prefix->setString("");
        _nodes.line2Text->setString("");
        _attachment->setPosition(senderWidth + kAttachmentGap, area.height * 0.5f);
        _nodes.area->addChild(_attachment, 2);
    }
}

} // namespace qarn::lobby::zone
