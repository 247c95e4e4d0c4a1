#pragma once
// The world-announcement marquee: a queue of at most 16 server announcements that scroll one
// after another from right to left through the HUD's bar, the concerned player's name in blue.
// The HUD builds the bar and its label and hands them over. Game thread only.
#include <deque>
#include <string>

namespace cocos2d {
class Label;
class Node;
} // namespace cocos2d

namespace qarn::lobby::zone {

struct WorldAnnouncement {
    std::string text;
    std::string playerName; // highlighted; may be empty

    WorldAnnouncement(std::string text, std::string playerName)
        : text(std::move(text))
        , playerName(std::move(playerName))
    {
    }
};

// Leading and trailing ASCII white space removed; bytes of 0x80 and above (every byte of a
// multi-byte UTF-8 letter) are never trimmed.
std::string trimAsciiSpace(const std::string& text);

class WorldAnnouncements {
public:
    WorldAnnouncements() = default;
    ~WorldAnnouncements();
    WorldAnnouncements(const WorldAnnouncements&) = delete;
    WorldAnnouncements& operator=(const WorldAnnouncements&) = delete;

    static constexpr size_t kQueueLimit = 16;
    static constexpr float kPointsPerSecond = 66.0f;
    static constexpr float kMinimumSeconds = 1.0f;
    static constexpr float kEdgeGap = 10.0f;
    static constexpr float kLabelY = 17.0f;

    // The bar (hidden while nothing plays) and its label inside a clipping area `clipWidth` wide;
    // both are kept alive until detached.
    void attach(cocos2d::Node* bar, cocos2d::Label* label, float clipWidth);
    // The HUD is rebuilt: the bar goes with its scroll; the front entry starts again on the new bar.
    void detach();

    void enqueue(const std::string& text, const std::string& playerName);
    // The welcome line, once per lobby, straight into the queue.
    void queueWelcome(const std::string& text);
    void playNext();

    const std::deque<WorldAnnouncement>& queue() const { return _queue; }
    bool playing() const { return _playing; }

private:
    void finished();

    std::deque<WorldAnnouncement> _queue;
    cocos2d::Node* _bar = nullptr;
    cocos2d::Label* _label = nullptr;
    float _clipWidth = 0.0f;
    bool _playing = false;
    bool _welcomeQueued = false;
};

} // namespace qarn::lobby::zone
