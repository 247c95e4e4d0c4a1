#pragma once
// The floor of a benchmark that times a changing scene frame by frame: after each product frame,
// untimed, the scene's tree mirrored (bench/NodeMirror.h, with widgets' own children) into a plain
// scene of the bare engine and drawn once, with the product frame's draw calls and node count
// that the floor's timed frames must match.
#include <memory>
#include <string>

#include "FloorFrame.h"
#include "NodeMirror.h"

#include "2d/CCScene.h"
#include "renderer/CCGL.h"

namespace qarn::bench {

struct FrameMirror {
    cocos2d::Scene* scene = cocos2d::Scene::create();
    std::unique_ptr<NodeMirror> mirror;
    cocos2d::Node* tree = nullptr;
    ssize_t productDraws = 0;
    int productNodes = 0;

    FrameMirror() { scene->retain(); }
    ~FrameMirror() { scene->release(); }
    FrameMirror(const FrameMirror&) = delete;
    FrameMirror& operator=(const FrameMirror&) = delete;

    void take(const cocos2d::Scene* product, ssize_t draws)
    {
        if (tree)
            tree->removeFromParent();
        mirror = std::make_unique<NodeMirror>(product, true);
        tree = mirror->build();
        scene->addChild(tree);
        productDraws = draws;
        productNodes = NodeMirror::count(product, true);
        // Drawn once untimed: a new label lays out its letters at its first draw, which the
        // product's labels did frames ago.
        floorFrame(scene);
        glFinish();
    }

    int bareNodes() const { return tree ? NodeMirror::count(tree) : 0; }

    // How the floor's frame just drawn (with `bareDraws` draw calls) differs from the product frame it
    // mirrors, `product` naming that in the text; empty when it does not.
    std::string mismatch(ssize_t bareDraws, const std::string& product) const
    {
        if (bareNodes() != productNodes)
            return "the floor built " + std::to_string(bareNodes()) + " nodes, the " + product + " " +
                std::to_string(productNodes);
        if (bareDraws != productDraws)
            return "the floor drew " + std::to_string(bareDraws) + " batches, the " + product + " " +
                std::to_string(productDraws);
        return {};
    }
};

} // namespace qarn::bench
