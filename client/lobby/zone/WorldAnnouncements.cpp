/*
 * Scrolls queued texts across a label one at a time. New entries are appended and playNext()
 * starts the front one if nothing is running; the action's last step calls finished(), which drops
 * that entry and starts the next. The front entry stays queued while it scrolls, so a detach in
 * mid-scroll loses nothing. _playing guards the single running scroll.
 */
#include "lobby/zone/WorldAnnouncements.h"

#include <algorithm>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "ui/TextFormat.h"

namespace qarn::lobby::zone {
namespace {

// The C locale's white space, decided on the unsigned byte.
bool isAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::string trimAsciiSpace(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isAsciiSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isAsciiSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

WorldAnnouncements::~WorldAnnouncements() { detach(); }

void WorldAnnouncements::attach(cocos2d::Node* bar, cocos2d::Label* label, float clipWidth)
{
    detach();
    if (bar)
        bar->retain();
    if (label)
        label->retain();
    _bar = bar;
    _label = label;
    _clipWidth = clipWidth;
    // Nothing starts here: entries already waiting move once playNext() is called, directly or
    // through a new entry.
    _playing = false;
}

void WorldAnnouncements::detach()
{
    if (_label) {
        _label->stopAllActions(); // its end of scroll refers to this queue
        _label->release();
    }
    if (_bar)
        _bar->release();
    _bar = nullptr;
    _label = nullptr;
    _clipWidth = 0.0f;
    _playing = false;
}

void WorldAnnouncements::enqueue(const std::string& text, const std::string& playerName)
{
    std::string trimmed = trimAsciiSpace(text);
    if (trimmed.empty())
        return;
    if (_queue.size() >= kQueueLimit) {
        // The oldest waiting one gives way; the playing front entry always finishes.
        if (_playing && _queue.size() > 1)
            _queue.erase(_queue.begin() + 1);
        else
            _queue.pop_front();
    }
    _queue.emplace_back(std::move(trimmed), playerName);
    playNext();
}

void WorldAnnouncements::queueWelcome(const std::string& text)
{
    if (_welcomeQueued)
        return;
    // detach() leaves this flag alone, so a rebuilt HUD doesn't greet the player again.
    _welcomeQueued = true;
    _queue.emplace_back(text, std::string());
    playNext();
}

void WorldAnnouncements::playNext()
{
    if (_playing || !_label || _clipWidth <= 0)
        return;
    if (_queue.empty()) {
        _label->setString("");
        if (_bar)
            _bar->setVisible(false);
        return;
    }
    _playing = true;
    if (_bar)
        _bar->setVisible(true);
    _label->stopAllActions();
    const WorldAnnouncement& front = _queue.front();
    _label->setString(front.text);
    ui::colorAnnouncement(_label, front.playerName, cocos2d::Color3B(225, 67, 48));
    // Both ends treat x as the label's left edge, and the width is read after the new text is set.
    // A clip of 400 and a text of 250 run from 410 to -260, so 670 points take about 10.2 seconds.
    const float startX = _clipWidth + kEdgeGap;
    const float endX = -_label->getContentSize().width - kEdgeGap;
    const float seconds = std::max(kMinimumSeconds, (startX - endX) / kPointsPerSecond);
    _label->setPosition(startX, kLabelY);
    _label->runAction(cocos2d::Sequence::create(cocos2d::MoveTo::create(seconds, cocos2d::Vec2(endX, kLabelY)),
                                                cocos2d::CallFunc::create([this] { finished(); }), nullptr));
}

void WorldAnnouncements::finished()
{
    if (!_queue.empty())
        _queue.pop_front();
    // Must be cleared before playNext(), which returns at once while it is set.
    _playing = false;
    playNext();
}

} // namespace qarn::lobby::zone
