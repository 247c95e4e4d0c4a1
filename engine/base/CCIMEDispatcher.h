/*
 * Declares the single object that stands between the keyboard and the text receivers. It keeps a
 * list of delegates and a pointer to the attached one.
 */
#pragma once
#include <string>
#include <vector>

#include "base/CCIMEDelegate.h"

namespace cocos2d {

// Routes keyboard text to the attached delegate.
class IMEDispatcher {
public:
    ~IMEDispatcher();

    static IMEDispatcher* sharedDispatcher();

    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();
    void dispatchControlKey(EventKeyboard::KeyCode keyCode);
    const std::string& getContentText();

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    // A null pointer means that no delegate is attached.
    bool isAnyDelegateAttachedWithIME() const { return _delegateWithIme != nullptr; }

protected:
    // Lets a delegate reach the protected calls below; other code goes through the delegate.
    friend class IMEDelegate;

    void addDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);

private:
    // Private, so that outside code gets the object from sharedDispatcher().
    IMEDispatcher() = default;

    // Plain pointers without ownership, so a delegate must be taken out before it is destroyed.
    std::vector<IMEDelegate*> _delegates;
    IMEDelegate* _delegateWithIme = nullptr;
};

} // namespace cocos2d
