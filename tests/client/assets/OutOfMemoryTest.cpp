#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "ArchiveCraft.h"
#include "Sanitizers.h"
#include "assets/BootstrapResources.h"
#include "assets/LocalPrivateFile.h"
#include "assets/SecureArchive.h"

// Running out of memory is not an authentication failure: the readers catch only Crypto++'s own
// exceptions, so a bad_alloc reaches the caller instead of being reported as a forged file.

namespace {
// While non-zero, allocations of at least this many bytes on this thread fail.
thread_local size_t t_failFrom = 0;

class FailLargeAllocations {
public:
    explicit FailLargeAllocations(size_t from) { t_failFrom = from; }
    ~FailLargeAllocations() { t_failFrom = 0; }
};

constexpr size_t kLarge = size_t(1) << 20;
} // namespace

#if !QARN_TEST_SANITIZER_ALLOCATOR
// The library's operator delete frees with free(), which matches.
void* operator new(std::size_t size)
{
    if (t_failFrom != 0 && size >= t_failFrom)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
#endif

TEST(OutOfMemory, ReachesTheCallerOfTheSecureArchive)
{
    if (QARN_TEST_SANITIZER_ALLOCATOR)
        GTEST_SKIP() << "the sanitizer owns the allocator";
    craft::Archive a;
    a.key = qarn::assets::compiledResourceMasterKey();
    a.records.push_back(craft::plainRecord("big.bin", std::string(2 * kLarge, 'x')));
    const auto bytes = a.build();
    qarn::assets::SecureArchive archive;
    std::string error;
    ASSERT_TRUE(archive.open(bytes.data(), bytes.size(), a.key, &error)) << error;
    qarn::assets::ByteBuffer out;
    {
        FailLargeAllocations fail(kLarge);
        EXPECT_THROW(archive.read("big.bin", &out, &error), std::bad_alloc);
    }
    ASSERT_TRUE(archive.read("big.bin", &out, &error)) << error;
    EXPECT_EQ(out.size(), 2 * kLarge);
}

TEST(OutOfMemory, ReachesTheCallerOfThePrivateFile)
{
    if (QARN_TEST_SANITIZER_ALLOCATOR)
        GTEST_SKIP() << "the sanitizer owns the allocator";
    using qarn::assets::LocalPrivateFile;
    const std::vector<uint8_t> plain(2 * kLarge, 7);
    std::vector<uint8_t> sealed;
    ASSERT_TRUE(LocalPrivateFile::encrypt(plain.data(), plain.size(), "p", &sealed));
    std::vector<uint8_t> out;
    {
        FailLargeAllocations fail(kLarge);
        EXPECT_THROW(LocalPrivateFile::decrypt(sealed.data(), sealed.size(), "p", &out), std::bad_alloc);
        EXPECT_THROW(LocalPrivateFile::encrypt(plain.data(), plain.size(), "p", &out), std::bad_alloc);
    }
    ASSERT_TRUE(LocalPrivateFile::decrypt(sealed.data(), sealed.size(), "p", &out));
    EXPECT_EQ(out, plain);
}
