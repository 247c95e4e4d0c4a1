// The frames a realtime link still has to write, in order. One write is in flight at a time and
// reads the front frame until it completes, so that frame outlives any discard until then.
#pragma once
#include <deque>
#include <string>

namespace qarn::server {

class OutgoingFrames {
public:
    bool empty() const { return _frames.empty(); }
    size_t size() const { return _frames.size(); }
    bool writing() const { return _writing; }

    void push(std::string frame) { _frames.push_back(std::move(frame)); }

    // The frame the next write sends; it stays in place until finishWrite or failWrite.
    const std::string& beginWrite()
    {
        _writing = true;
        return _frames.front();
    }

    // The write in flight completed: its frame goes.
    void finishWrite()
    {
        _writing = false;
        if (!_frames.empty())
            _frames.pop_front();
    }

    // The write in flight failed: the link is over, every frame goes.
    void failWrite()
    {
        _writing = false;
        _frames.clear();
    }

    // Drops the frames not yet being written.
    void discard()
    {
        if (_writing && !_frames.empty())
            _frames.erase(_frames.begin() + 1, _frames.end());
        else
            _frames.clear();
    }

private:
    std::deque<std::string> _frames;
    bool _writing = false;
};

} // namespace qarn::server
