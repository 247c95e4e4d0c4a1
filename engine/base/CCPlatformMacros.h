/*
 * Supplies the shorthand game code uses for freeing and releasing pointers, assertions, generated
 * properties and bound callbacks, together with the shared end of the create() functions. The
 * clean-up macros wrap their body in do/while (0), so each acts as one statement and takes a
 * semicolon, even in an unbraced if/else. They paste their argument more than once, so pass a
 * plain variable and not an expression with side effects.
 */
#pragma once
// Helper macros that cocos2d-x game code relies on.
#include <cassert>
#include <climits>
#include <functional>
#include <new>

#include "math/CCMathBase.h"

// The caller adds the semicolon.
#define USING_NS_CC using namespace cocos2d

// Deleting null does nothing, so no test is needed. The argument must be assignable, as it is set
// to null afterwards.
#define CC_SAFE_DELETE(p)                                                                                              \
    do {                                                                                                               \
        delete (p);                                                                                                    \
        (p) = nullptr;                                                                                                 \
    } while (0)
// For memory from new[] only; CC_SAFE_DELETE is its partner for single objects.
#define CC_SAFE_DELETE_ARRAY(p)                                                                                        \
    do {                                                                                                               \
        delete[](p);                                                                                                   \
        (p) = nullptr;                                                                                                 \
    } while (0)
// Leaves the pointer as it was, which suits a destructor or a variable about to be overwritten.
// Where it may be read again, use CC_SAFE_RELEASE_NULL.
#define CC_SAFE_RELEASE(p)                                                                                             \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
        }                                                                                                              \
    } while (0)
// The pointer is set to null after release() returns, so a destructor run by that call still sees
// the old value in it.
#define CC_SAFE_RELEASE_NULL(p)                                                                                        \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
            (p) = nullptr;                                                                                             \
        }                                                                                                              \
    } while (0)
// When replacing a held object, retain the new one before releasing the old one, in case they are
// the same.
#define CC_SAFE_RETAIN(p)                                                                                              \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->retain();                                                                                             \
        }                                                                                                              \
    } while (0)
// Has no do/while wrapper, because break would then leave the wrapper instead of the caller's
// loop. An else written after it binds to this if.
#define CC_BREAK_IF(cond)                                                                                              \
    if (cond)                                                                                                          \
    break

// Declaring these also suppresses the implicit default constructor and moves, so a class that
// needs them must declare them itself.
#define CC_DISALLOW_COPY_AND_ASSIGN(TypeName)                                                                          \
    TypeName(const TypeName&) = delete;                                                                                \
    TypeName& operator=(const TypeName&) = delete

// A string literal is a non-null pointer and counts as true, so the result depends on cond alone
// while the text shows up in the failure output. With NDEBUG defined cond is not evaluated, so it
// must have no needed side effects.
#define CCASSERT(cond, msg) assert((cond) && (msg))
#define CC_ASSERT(cond) assert(cond)
#define CC_UNUSED_PARAM(unusedparam) (void)(unusedparam)
#define CC_DLL
// Positions count from 1, and in a non-static member function the implicit this is number 1. A
// member log(const char* fmt, ...) therefore takes (2, 3).
#define CC_FORMAT_PRINTF(formatPos, argPos) __attribute__((__format__(printf, formatPos, argPos)))
#define CC_DEPRECATED_ATTRIBUTE __attribute__((deprecated))
// Expands to nothing, so code marked with it compiles without a warning.
#define CC_DEPRECATED(...)
// Opens a brace that NS_CC_END closes, so the two must be used in pairs.
#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define CC_ENABLE_STACKABLE_ACTIONS 1
// May name a macro defined further down, since expansion happens at the place of use, where it
// gives 5.
#define CC_TARGET_PLATFORM CC_PLATFORM_LINUX
// In an #if, an undefined name also counts as 0, so a misspelt platform compares equal to this
// one.
#define CC_PLATFORM_UNKNOWN 0
#define CC_PLATFORM_IOS 1
#define CC_PLATFORM_ANDROID 2
#define CC_PLATFORM_WIN32 3
#define CC_PLATFORM_LINUX 5
#define CC_PLATFORM_MAC 8
// For memory from malloc() and its relatives; objects made with new go to CC_SAFE_DELETE.
#define CC_SAFE_FREE(p)                                                                                                \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            free(p);                                                                                                   \
            (p) = nullptr;                                                                                             \
        }                                                                                                              \
    } while (0)
// Only declares the getter, so the class has to define it. Access is public after the macro, so
// members that follow need their own access label.
#define CC_PROPERTY_READONLY(varType, varName, funName)                                                                \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual varType get##funName() const;
// CC_SYNTHESIZE(int, _hp, Hp) makes a protected _hp with a public getHp() and setHp(int). The
// setter is a plain assignment, so a Ref pointer stored this way is not retained. A type with a
// comma in it, such as a map, needs an alias first, or it would be split into two arguments.
#define CC_SYNTHESIZE(varType, varName, funName)                                                                       \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual varType get##funName() const { return varName; }                                                           \
                                                                                                                       \
public:                                                                                                                \
    virtual void set##funName(varType var) { varName = var; }

namespace cocos2d::detail {

// The tail of every two-step create(): autoreleases an object whose init succeeded; deletes it
// and gives null otherwise.
template <class T>
T* finishCreate(T* object, bool ok)
{
    // Both are tested because a failed allocation arrives as a null object, and callers pass ok as
    // "ret && ret->init()" to avoid calling init() on null.
    if (object && ok) {
        // Hands the creator's reference to the autorelease pool, so a caller that wants to keep
        // the object must retain it.
        object->autorelease();
        return object;
    }
    // Also reached with a null object, for which delete does nothing.
    delete object;
    return nullptr;
}

} // namespace cocos2d::detail

// Two-step construction: new (nothrow), init(), autorelease; null when init fails.
#define CREATE_FUNC(__TYPE__)                                                                                          \
    static __TYPE__* create()                                                                                          \
    {                                                                                                                  \
        __TYPE__* pRet = new (std::nothrow) __TYPE__();                                                                \
        return cocos2d::detail::finishCreate(pRet, pRet && pRet->init());                                              \
    }

// The number in each name counts the arguments taken from the call; extra macro arguments are
// bound after them. CC_CALLBACK_1(A::f, this, 7) called with x runs this->f(x, 7). The target is
// held as a plain pointer, so it must outlive the callback. The ## drops the comma when there are
// no extra arguments.
#define CC_CALLBACK_0(__selector__, __target__, ...) std::bind(&__selector__, __target__, ##__VA_ARGS__)
#define CC_CALLBACK_1(__selector__, __target__, ...)                                                                   \
    std::bind(&__selector__, __target__, std::placeholders::_1, ##__VA_ARGS__)
#define CC_CALLBACK_2(__selector__, __target__, ...)                                                                   \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)
#define CC_CALLBACK_3(__selector__, __target__, ...)                                                                   \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3,          \
              ##__VA_ARGS__)

// The argument is parenthesised, so passing a + b converts the whole sum.
#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__)*cocos2d::detail::kDegreesToRadians)
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__)*cocos2d::detail::kRadiansToDegrees)
// One below the largest unsigned int: 4294967294 where that type has 32 bits.
#define CC_REPEAT_FOREVER (UINT_MAX - 1)
#define FLT_EPSILON_CC 1.192092896e-07F
