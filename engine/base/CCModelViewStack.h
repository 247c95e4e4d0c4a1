#pragma once
#include <deque>
#include <vector>

#include "math/Mat4.h"

namespace cocos2d {

// The director's model-view stack. Node::visit pushes every node's own model-view, once per node
// per frame, so an entry may be a view of a matrix that outlives it instead of a copy; a load or a
// multiply on such an entry copies it first. Copies live in a deque, whose elements stay where they
// are while it grows and shrinks at the end.
class ModelViewStack {
public:
    ModelViewStack() { reset(); }

    // One identity entry.
    void reset()
    {
        _owned.clear();
        _entries.clear();
        _owned.push_back(Mat4::IDENTITY);
        _entries.push_back(&_owned.back());
    }

    const Mat4& top() const { return *_entries.back(); }
    size_t size() const { return _entries.size(); }

    // `mat` must stay where it is, unchanged, until the matching pop().
    void pushView(const Mat4& mat) { _entries.push_back(&mat); }
    void pushCopy()
    {
        _owned.push_back(top());
        _entries.push_back(&_owned.back());
    }
    // The last entry stays.
    void pop()
    {
        if (_entries.size() <= 1)
            return;
        if (ownsTop())
            _owned.pop_back();
        _entries.pop_back();
    }
    void load(const Mat4& mat)
    {
        if (ownsTop()) {
            _owned.back() = mat;
        } else {
            _owned.push_back(mat);
            _entries.back() = &_owned.back();
        }
    }
    void multiply(const Mat4& mat) { load(top() * mat); }

private:
    // Copies enter both containers together, so the top entry is a copy exactly when it is the
    // last one made.
    bool ownsTop() const { return !_owned.empty() && _entries.back() == &_owned.back(); }

    std::deque<Mat4> _owned;
    std::vector<const Mat4*> _entries;
};

} // namespace cocos2d
