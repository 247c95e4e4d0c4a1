/*
 * Checks the reference counting of SafeRef on a cocos2d::Ref object whose destructor sets a flag.
 * A handle adds a reference on construction and on copy, and gives it back when it goes out of
 * scope. The inner blocks of the tests therefore decide when the count falls.
 */
#include <utility>

#include <gtest/gtest.h>

#include "base/CCRef.h"
#include "core/SafeRef.h"

namespace qarn::memory {
namespace {

// The flag must outlive the object, since the destructor writes through the pointer.
class Counted : public cocos2d::Ref {
public:
    explicit Counted(bool* destroyed)
        : _destroyed(destroyed)
    {
    }
    ~Counted() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

TEST(SafeRef, EmptyHandleHoldsNothing)
{
    SafeRef<Counted> empty(nullptr);
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_FALSE(empty);
}

TEST(SafeRef, EachHandleHoldsOneReference)
{
    bool destroyed = false;
    // A new Ref starts with one reference, held by its creator; the handle adds the second.
    auto* object = new Counted(&destroyed);
    {
        SafeRef<Counted> first(object);
        EXPECT_EQ(object->getReferenceCount(), 2u);
        EXPECT_TRUE(first);
        EXPECT_EQ(first.get(), object);
        {
            SafeRef<Counted> copy(first);
            EXPECT_EQ(object->getReferenceCount(), 3u);
            EXPECT_EQ(copy.operator->(), object);
        }
        EXPECT_EQ(object->getReferenceCount(), 2u);

        // A move hands the reference over, so the count stays at 2.
        SafeRef<Counted> moved(std::move(first));
        EXPECT_FALSE(first); // NOLINT(bugprone-use-after-move): the source must be empty
        EXPECT_EQ(first.get(), nullptr);
        EXPECT_EQ(object->getReferenceCount(), 2u);
    }
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_FALSE(destroyed);
    object->release();
    EXPECT_TRUE(destroyed);
}

TEST(SafeRef, LastHandleFreesAnObjectItsCreatorLetGo)
{
    bool destroyed = false;
    auto* object = new Counted(&destroyed);
    {
        SafeRef<Counted> guard(object);
        object->release(); // the creator's reference, as a node removed from its parent
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(object->getReferenceCount(), 1u);
    }
    EXPECT_TRUE(destroyed);
}

} // namespace
} // namespace qarn::memory
