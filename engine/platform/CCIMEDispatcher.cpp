// Built with the platform layer, whose view it reaches; the header stays in base/ as in cocos2d-x.
#include "base/CCIMEDispatcher.h"

#include <algorithm>

#include "base/CCDirector.h"
#include "platform/CCGLView.h"

namespace cocos2d {

namespace {
const std::string kEmpty;
}

IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME()
{
    const bool ret = IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
    if (ret)
        if (GLView* view = Director::getInstance()->getOpenGLView())
            view->setIMEKeyboardState(true);
    return ret;
}

bool IMEDelegate::detachWithIME()
{
    const bool ret = IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
    if (ret)
        if (GLView* view = Director::getInstance()->getOpenGLView())
            view->setIMEKeyboardState(false);
    return ret;
}

const std::string& IMEDelegate::getContentText() { return kEmpty; }

IMEDispatcher::~IMEDispatcher() = default;

IMEDispatcher* IMEDispatcher::sharedDispatcher()
{
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    if (delegate && std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end())
        _delegates.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    if (delegate == _delegateWithIme)
        _delegateWithIme = nullptr;
    _delegates.erase(std::remove(_delegates.begin(), _delegates.end(), delegate), _delegates.end());
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end())
        return false;
    if (_delegateWithIme) {
        if (_delegateWithIme == delegate)
            return true;
        if (!_delegateWithIme->canDetachWithIME() || !delegate->canAttachWithIME())
            return false;
        IMEDelegate* old = _delegateWithIme;
        _delegateWithIme = delegate;
        old->didDetachWithIME();
        delegate->didAttachWithIME();
        return true;
    }
    if (!delegate->canAttachWithIME())
        return false;
    _delegateWithIme = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || _delegateWithIme != delegate || !delegate->canDetachWithIME())
        return false;
    _delegateWithIme = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len)
{
    if (_delegateWithIme && text && len > 0)
        _delegateWithIme->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_delegateWithIme)
        _delegateWithIme->deleteBackward();
}

void IMEDispatcher::dispatchControlKey(EventKeyboard::KeyCode keyCode)
{
    if (_delegateWithIme)
        _delegateWithIme->controlKey(keyCode);
}

const std::string& IMEDispatcher::getContentText()
{
    return _delegateWithIme ? _delegateWithIme->getContentText() : kEmpty;
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    for (IMEDelegate* d : std::vector<IMEDelegate*>(_delegates))
        d->keyboardWillShow(info);
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info)
{
    for (IMEDelegate* d : std::vector<IMEDelegate*>(_delegates))
        d->keyboardDidShow(info);
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    for (IMEDelegate* d : std::vector<IMEDelegate*>(_delegates))
        d->keyboardWillHide(info);
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info)
{
    for (IMEDelegate* d : std::vector<IMEDelegate*>(_delegates))
        d->keyboardDidHide(info);
}

} // namespace cocos2d
