// Feeds arbitrary frames, one per line, to an authenticated realtime link with a joined zone: the
// dispatcher must survive every frame kind in any order, including a zone listener that moves,
// chats and leaves from inside, kicks that end the session mid-input and reconnections.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "RealtimeFakes.h"

namespace net = qarn::network;
using qarn::test::FakePresenter;
using qarn::test::FakeScheduler;
using qarn::test::FakeSession;
using qarn::test::SocketScript;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto scheduler = std::make_shared<FakeScheduler>();
    auto presenter = std::make_shared<FakePresenter>();
    auto session = std::make_shared<FakeSession>();
    SocketScript script;
    net::GameRealtimeService::Environment env;
    env.scheduler = scheduler;
    env.presenter = presenter;
    env.session = session;
    env.socketFactory = script.factory();
    env.random = [] { return 0u; };
    auto service = std::make_unique<net::GameRealtimeService>(std::move(env));

    service->startSession();
    if (script.sockets.empty())
        std::abort();
    SocketScript::open(script.last());
    SocketScript::receive(script.last(), R"({"type":"authenticated"})");
    scheduler->drain();

    size_t heard = 0;
    net::GameRealtimeService* self = service.get();
    service->joinZone([&heard, self](const std::string& frame) {
        // What a lobby might do from inside its listener, chosen by the frame itself.
        switch (++heard % 4) {
        case 0: self->sendMovement(static_cast<float>(frame.size()), 1, true); break;
        case 1: self->sendChatMessage(frame.substr(0, 40)); break;
        case 2: break;
        case 3:
            if (frame.size() % 7 == 0)
                self->leaveZone();
            break;
        }
    });

    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (!script.sockets.empty() && script.last().socket && script.last().state == net::RealtimeSocket::State::Open)
            SocketScript::receive(script.last(), text.substr(start, end - start));
        scheduler->drain();
        // A reconnection after a lost link must find a socket the fuzzer can speak on again.
        if (!script.sockets.empty() && script.last().socket &&
            script.last().state == net::RealtimeSocket::State::Connecting && script.last().delegate)
            SocketScript::open(script.last());
        start = end + 1;
    }
    scheduler->advance(20);

    if (!presenter->logins.empty() && session->clearSessions == 0)
        std::abort(); // the login screen always follows the end of the gateway session
    service->stopSession();
    service.reset();
    return 0;
}
