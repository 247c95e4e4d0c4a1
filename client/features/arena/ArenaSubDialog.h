#pragma once
// What the arena's sub-dialogs share: a close that runs once (stopping their list's scrolling and
// the opening animation first), the Back key on its release, and the close button.
#include <functional>

#include "math/Vec2.h"
#include "ui/BaseDialog.h"

namespace cocos2d::ui {
class ScrollView;
}

namespace qarn::arena {

class ArenaSubDialog : public ui::BaseDialog {
public:
    void dismiss(const std::function<void()>& onDismissed) override;
    bool closing() const { return _closing; }

protected:
    // The list whose automatic scrolling a close stops; null while there is none.
    virtual cocos2d::ui::ScrollView* scrollingList() const = 0;
    // The Back (Escape) key closes the dialog when it is released.
    void closeOnBackKey();
    // The "img1356" close button at `position`, 64 wide, in its own menu at z 10; null when missing.
    cocos2d::Node* addCloseButton(const char* name, const cocos2d::Vec2& position, cocos2d::Node* parent);

    bool _closing = false;
};

} // namespace qarn::arena
