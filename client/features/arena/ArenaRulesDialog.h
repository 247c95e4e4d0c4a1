#pragma once
// The arena rules: the numbered text and the table of honour titles with the ranks that earn them,
// both from the rules entry of the text table. Sends no request.
#include "ui/BaseDialog.h"

namespace cocos2d::ui {
class ScrollView;
}

namespace qarn::arena {

class ArenaRulesDialog : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "arena-rules-dialog";

    // Null when its background or close image is missing.
    static ArenaRulesDialog* create();
    void dismiss(const std::function<void()>& onDismissed) override;

protected:
    void setupUi() override;

private:
    cocos2d::ui::ScrollView* _rulesScroll = nullptr;
    bool _closing = false;
};

} // namespace qarn::arena
