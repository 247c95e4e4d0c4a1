#pragma once
#include <deque>
#include <vector>

#include "math/Mat4.h"

namespace cocos2d {

// The director's model-view stack. Node::visit pushes the own model-view of every node with
// children, once per node per frame (a node without any gets its own as draw's transform only), so
// an entry may be a view of a matrix that outlives it instead of a copy; a load or a multiply on
// such an entry copies it first. Copies live in a deque, whose elements stay where they are while
// it grows and shrinks at the end.
class ModelViewStack {
public:
    ModelViewStack() { reset(); }

    // One identity entry.
    void reset()
    {
        _owned.clear();
        _entries.clear();
        _owned.push_back(Mat4::IDENTITY);
        _entries.emplace_back(&_owned.back(), true);
    }

    const Mat4& top() const { return *_entries.back().mat; }
    size_t size() const { return _entries.size(); }

    // `mat` must stay where it is, unchanged, until the matching pop().
    void pushView(const Mat4& mat) { _entries.emplace_back(&mat, false); }
    void pushCopy()
    {
        _owned.push_back(top());
        _entries.emplace_back(&_owned.back(), true);
    }
    // The last entry stays.
    void pop()
    {
        if (_entries.size() <= 1)
            return;
        if (_entries.back().owned)
            _owned.pop_back();
        _entries.pop_back();
    }
    void load(const Mat4& mat)
    {
        Entry& entry = _entries.back();
        if (entry.owned) {
            _owned.back() = mat;
        } else {
            _owned.push_back(mat);
            entry = {&_owned.back(), true};
        }
    }
    void multiply(const Mat4& mat) { load(top() * mat); }

private:
    // Copies enter and leave both containers together, so an owned entry is always the last copy.
    struct Entry {
        // Made in place: a temporary copied in would be written narrow and read wide.
        Entry(const Mat4* m, bool o)
            : mat(m)
            , owned(o)
        {
        }
        const Mat4* mat;
        bool owned;
    };
    std::deque<Mat4> _owned;
    std::vector<Entry> _entries;
};

} // namespace cocos2d
