/*
 * Defines the base class for objects that receive typed text. Its inline hooks do nothing or
 * refuse, so a subclass overrides the ones it needs. The hooks are protected and reached by the
 * dispatcher as a friend.
 */
#pragma once
#include <string>

#include "base/CCEventKeyboard.h"
#include "math/CCGeometry.h"

namespace cocos2d {

struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    // Has no initialiser, so whoever makes the struct must set it.
    float duration;
};

// A text receiver (a text field). At most one delegate is attached to the keyboard at a time.
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    // Refuses by default, as does canDetachWithIME(); a subclass that wants text has to override
    // both.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() { }
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() { }
    virtual void insertText(const char* text, size_t len)
    {
        (void)text;
        (void)len;
    }
    virtual void deleteBackward() { }
    virtual void controlKey(EventKeyboard::KeyCode keyCode) { (void)keyCode; }
    // Returns a reference, so an override must return a string that outlives the call.
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) { (void)info; }

    IMEDelegate();
};

} // namespace cocos2d
