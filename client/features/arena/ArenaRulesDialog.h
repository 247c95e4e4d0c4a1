#pragma once
// The arena rules: the numbered text and the table of honour titles with the ranks that earn them,
// both from the rules entry of the text table. Sends no request.
#include "features/arena/ArenaSubDialog.h"

namespace cocos2d::ui {
class ScrollView;
}

namespace qarn::arena {

class ArenaRulesDialog : public ArenaSubDialog {
public:
    static constexpr const char* kNodeName = "arena-rules-dialog";

    // Null when its background or close image is missing.
    static ArenaRulesDialog* create();

protected:
    void setupUi() override;
    cocos2d::ui::ScrollView* scrollingList() const override { return _rulesScroll; }

private:
    cocos2d::ui::ScrollView* _rulesScroll = nullptr;
};

} // namespace qarn::arena
