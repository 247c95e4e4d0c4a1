#pragma once
// What the engine holds at one moment: the counts a dialog that was opened and closed must leave as
// it found them.
#include <cstddef>
#include <ostream>

namespace cocos2d {
class Director;
class Node;
} // namespace cocos2d

namespace cocos2d::testing {

struct EngineCounts {
    size_t listeners = 0; // registered event listeners, those waiting to be added included
    size_t timers = 0; // keyed and selector timers
    size_t updates = 0; // per-frame updates not marked for deletion
    size_t actions = 0; // running actions
    size_t textures = 0; // the texture cache's entries
    size_t nodes = 0; // nodes under the running scene, the scene included

    bool operator==(const EngineCounts& other) const
    {
        return listeners == other.listeners && timers == other.timers && updates == other.updates &&
               actions == other.actions && textures == other.textures && nodes == other.nodes;
    }
    bool operator!=(const EngineCounts& other) const { return !(*this == other); }
};

std::ostream& operator<<(std::ostream& out, const EngineCounts& counts);

class Census {
public:
    static EngineCounts take(Director& director);
    // What the nodes under `root` (itself included) hold, whether in the running scene or not:
    // their listeners, timers, updates, actions and the nodes; `textures` stays 0.
    static EngineCounts under(Director& director, const Node* root);
    static size_t nodesUnder(const Node* root);
};

} // namespace cocos2d::testing
