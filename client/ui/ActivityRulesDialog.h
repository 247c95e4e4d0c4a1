#pragma once
// The rules of a game activity: a title and a long scrollable text on a framed panel with a close
// button; Escape or Back closes it too, and a close runs once. Game thread only.
#include <functional>
#include <string>

#include "ui/BaseDialog.h"

namespace cocos2d::ui {
class ScrollView;
}

namespace qarn::ui {

class ActivityRulesDialog : public BaseDialog {
public:
    static constexpr const char* kNodeName = "activity-rules-dialog";
    static constexpr const char* kBackgroundPath = "/assets/imgs/img5432.bin";
    static constexpr const char* kClosePath = "/assets/imgs/img1356.bin";

    // Null when the background or the close image is missing.
    static ActivityRulesDialog* create(const std::string& title, const std::string& rules);
    void setupUi() override;
    void dismiss(const std::function<void()>& onDismissed) override;

    cocos2d::ui::ScrollView* scrollView() const { return _scrollView; }
    cocos2d::Node* panel() const { return _panel; }

protected:
    ActivityRulesDialog() = default;

private:
    std::string _title;
    std::string _rules;
    cocos2d::ui::ScrollView* _scrollView = nullptr;
    bool _closing = false;
    cocos2d::Node* _panel = nullptr;
};

} // namespace qarn::ui
