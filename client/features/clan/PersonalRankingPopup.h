#pragma once
// The player's own standing over the leaderboard: a scrolling list of sections, each with its
// title bars and its player, pet and equipment rows. It sends nothing; the leaderboard pushes new
// data into it. Game thread only.
#include "features/clan/LeaderboardRowTemplates.h"
#include "records/LeaderboardRecords.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
namespace ui {
class ScrollView;
}
} // namespace cocos2d

namespace qarn::leaderboard {

class PersonalRankingPopup : public ui::BaseDialog {
public:
    ~PersonalRankingPopup() override;
    static constexpr const char* kNodeName = "personal-ranking-dialog";
    static constexpr int kZOrder = 160;

    // Null when the body or close image is missing.
    static PersonalRankingPopup* create(const PersonalRankingViewData& view, LeaderboardTextureLoader loader);
    bool initialize(const PersonalRankingViewData& view, LeaderboardTextureLoader loader);

    // Works while dismissing too, so the shown copy stays the dialog's.
    void setViewData(const PersonalRankingViewData& view);
    void rebuildSections();
    cocos2d::Texture2D* texturePath(const std::string& logicalPath);
    void dismiss(const std::function<void()>& onDismissed) override;
    void setupUi() override;

    const PersonalRankingViewData& viewData() const { return _view; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::ui::ScrollView* list() const { return _list; }
    cocos2d::Label* emptyLabel() const { return _emptyLabel; }

protected:
    PersonalRankingPopup() = default;

private:
    void onBackKey();

    PersonalRankingViewData _view;
    LeaderboardTextureLoader _loader;
    cocos2d::Node* _panel = nullptr;
    cocos2d::ui::ScrollView* _list = nullptr;
    cocos2d::Label* _emptyLabel = nullptr;
    bool _closing = false;
};

} // namespace qarn::leaderboard
