#pragma once
// A fresh realtime service over fresh fakes for each test.
#include "RealtimeFakes.h"

#include <gtest/gtest.h>

namespace qarn::test {

class RealtimeFixture : public ::testing::Test {
protected:
    // Also called again inside table tests, for a fresh service over fresh fakes.
    void SetUp() override
    {
        scheduler = std::make_shared<FakeScheduler>();
        presenter = std::make_shared<FakePresenter>();
        session = std::make_shared<FakeSession>();
        script.sockets.clear();
        script.factoryFails = script.openFails = false;
        network::GameRealtimeService::Environment env;
        env.scheduler = scheduler;
        env.presenter = presenter;
        env.session = session;
        env.socketFactory = script.factory();
        env.random = [this]() { return jitter; };
        service = std::make_unique<network::GameRealtimeService>(std::move(env));
    }
    void TearDown() override { service.reset(); }

    // Started, opened and confirmed by the server.
    SocketRecord& authenticatedLink()
    {
        service->startSession();
        SocketRecord& s = script.last();
        SocketScript::open(s);
        SocketScript::receive(s, R"({"type":"authenticated"})");
        scheduler->drain();
        return s;
    }
    void deliver(SocketRecord& s, const std::string& frame)
    {
        SocketScript::receive(s, frame);
        scheduler->drain();
    }

    std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
    std::shared_ptr<FakePresenter> presenter = std::make_shared<FakePresenter>();
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    SocketScript script;
    uint32_t jitter = 0; // every back-off is its base plus 0.1 s
    std::unique_ptr<network::GameRealtimeService> service;
};

} // namespace qarn::test
