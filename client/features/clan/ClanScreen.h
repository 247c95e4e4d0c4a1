#pragma once
// What the four clan screens share: their pictures loaded into the dialog's own textures first, a
// sprite of one, the panel on the safe area with its nine-slice background, the close button, the
// close that runs once (stopping the lists' scrolling first), the toast and the donation dialog
// opened over the screen. Game thread only.
#include <functional>
#include <string>
#include <vector>

#include "math/CCGeometry.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Node;
class Sprite;
namespace ui {
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::ui {
struct DonationDialogData;
}

namespace qarn::clan {

class ClanScreen : public ui::BaseDialog {
public:
    // A new sprite of the path's texture (role "main", the dialog's own), or null.
    cocos2d::Sprite* image(const std::string& logicalPath);
    // Closes once: the lists stop scrolling and the content's actions stop before the animation.
    void dismiss(const std::function<void()>& onDismissed) override;
    bool closing() const { return _closing; }

protected:
    ClanScreen() = default;

    // Every path in order; false at the first that cannot be loaded.
    bool preload(const std::vector<std::string>& paths);
    // The panel (anchored at its centre on the safe area, scaled by min(cap, (safe width − margin)
    // / fit width, (safe height − margin) / fit height)) with the image `background` stretched over
    // it as a nine-slice whose centre slice `caps` gives for the texture's size.
    cocos2d::Node* buildPanel(const std::string& name, const cocos2d::Size& size, float cap, float margin,
                              const cocos2d::Size& fit, const std::string& background,
                              const std::function<cocos2d::Rect(const cocos2d::Size&)>& caps,
                              const std::string& backgroundName);
    // The img1356 close button: a click, then `dismiss`.
    void addCloseButton(const std::string& name, const cocos2d::Vec2& position, float width, cocos2d::Node* panel,
                        int z);
    // The back key closes the screen, except while its donation dialog is open (that one closes).
    void closeOnBackKeyUnlessDonating();
    void toast(const char* text);
    // The donation dialog over this screen at z 120, or the toast that the clan's pictures are
    // missing; nothing while one is open.
    void showDonation(const ui::DonationDialogData& data);

    std::vector<cocos2d::ui::ScrollView*> _scrollLists;
    bool _closing = false;
};

} // namespace qarn::clan
