/*
 * Appends an entry to a caller-owned list of strings for lifecycle calls on a node or scene, so
 * the order of calls across several objects can be read from one place. The overrides write their
 * entry first and then call the engine's implementation, which passes the call on to the children.
 * The journal is held by raw pointer and must outlive the objects that write to it.
 */
#pragma once
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "2d/CCScene.h"

// A node that records its lifecycle calls as "<name>:<call>" into a shared journal.
class Probe : public cocos2d::Node {
public:
    static Probe* create(const std::string& name, std::vector<std::string>* journal)
    {
        auto* p = new (std::nothrow) Probe();
        p->setName(name);
        p->_journal = journal;
        p->init();
        // The caller must add the node to a parent or retain it before the autorelease pool is
        // next cleared.
        p->autorelease();
        return p;
    }
    void onEnter() override
    {
        // Noted before the base call, so a parent "a" holding "b" gives "a:onEnter" and then
        // "b:onEnter".
        note("onEnter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("onEnterTransitionDidFinish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("onExitTransitionDidStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note("onExit");
        Node::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        Node::cleanup();
    }
    void note(const std::string& what)
    {
        // Without a journal the call still reaches the base class.
        if (_journal)
            _journal->push_back(getName() + ":" + what);
    }

private:
    std::vector<std::string>* _journal = nullptr;
};

// Writes entries in the same form as Probe, so a scene and its probes can share one journal.
class ProbeScene : public cocos2d::Scene {
public:
    static ProbeScene* create(const std::string& name, std::vector<std::string>* journal)
    {
        auto* p = new (std::nothrow) ProbeScene();
        p->setName(name);
        p->_journal = journal;
        p->init();
        p->autorelease();
        return p;
    }
    void onEnter() override
    {
        note("onEnter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("onEnterTransitionDidFinish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("onExitTransitionDidStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note("onExit");
        Scene::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        Scene::cleanup();
    }
    void note(const std::string& what)
    {
        if (_journal)
            _journal->push_back(getName() + ":" + what);
    }

private:
    std::vector<std::string>* _journal = nullptr;
};
