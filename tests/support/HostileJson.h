// Outside JSON texts that a reader must refuse, each made from a text it accepts: hostile nesting,
// bytes after the value, and invalid UTF-8; and a thread with a small stack to read them on.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qarn::test {

// Deeper than any stack can recurse: the default parser overflowed 8 MiB at 131,250 levels.
constexpr size_t kHostileDepth = 200000;

struct HostileJson {
    const char* name;
    std::string text;
};

// `accepted` must be a JSON object; the nesting goes in as its first member, `depth` levels deep
// (less for readers that cap the text's size: see depthWithin).
inline std::vector<HostileJson> hostileVariants(const std::string& accepted, size_t depth = kHostileDepth)
{
    const size_t open = accepted.find('{');
    auto withFirstMember = [&](const std::string& member) {
        return accepted.substr(0, open + 1) + member + "," + accepted.substr(open + 1);
    };
    return {
        {"deep nesting", withFirstMember("\"deep\":" + std::string(depth, '[') + std::string(depth, ']'))},
        {"zero byte and junk after the value", accepted + std::string("\0junk", 5)},
        {"junk after the value", accepted + " x"},
        {"invalid UTF-8 in a string", withFirstMember("\"bad\":\"caf\xC3\x28\"")},
        {"UTF-8 surrogate in a key", withFirstMember("\"\xED\xA0\x80\":1")},
    };
}

// The deepest nesting that keeps the variant within a reader's size cap.
inline size_t depthWithin(size_t capBytes, const std::string& accepted)
{
    return (capBytes - accepted.size() - 16) / 2;
}

// Runs `body` on a thread with a 256 KiB stack, as small as a worker's, and waits for it.
inline void runOnSmallStack(const std::function<void()>& body, size_t stackBytes = 256 * 1024)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    auto entry = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int created = pthread_create(&thread, &attributes, entry, const_cast<std::function<void()>*>(&body));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}

// A reader, as its answer for a text: `read(accepted)` must give "ok", and every hostile variant
// of it `refused`, each read on a small stack (or, for readers bound to the game thread, on this
// thread, whose 8 MiB the old parser overflowed too).
inline void expectRefusesHostileText(const char* name, const std::string& accepted,
                                     const std::function<std::string(const std::string&)>& read,
                                     const std::string& refused, size_t depth = kHostileDepth, bool onSmallStack = true)
{
    ASSERT_EQ(read(accepted), "ok") << name << ": the accepted text";
    for (const HostileJson& variant : hostileVariants(accepted, depth)) {
        auto check = [&] { EXPECT_EQ(read(variant.text), refused) << name << ": " << variant.name; };
        if (onSmallStack)
            runOnSmallStack(check);
        else
            check();
    }
}

} // namespace qarn::test
