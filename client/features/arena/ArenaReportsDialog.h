#pragma once
// A passive list of past battles ("Chiến báo"): win or loss mark (or "Hòa"), the opponent and a
// replay button. Its owner fetches and fills it (setLoading, setReports, setLoadError, checking
// acceptsData first) and handles the replay through the replay callback.
#include <functional>
#include <string>
#include <vector>

#include "features/arena/ArenaViewData.h"
#include "features/arena/ArenaSubDialog.h"

namespace cocos2d::ui {
class ScrollView;
}

namespace qarn::arena {

class ArenaReportsDialog : public ArenaSubDialog {
public:
    ~ArenaReportsDialog() override;
    static constexpr const char* kNodeName = "arena-reports-dialog";

    // Null when a required image is missing. An owner that still has to fetch passes an empty list.
    static ArenaReportsDialog* create(const std::vector<ArenaReportViewData>& reports);

    void setReplayCallback(std::function<void(const std::string& battleId)> callback)
    {
        _replayCallback = std::move(callback);
    }
    void setLoading();
    void setReports(const std::vector<ArenaReportViewData>& reports);
    void setLoadError(const std::string& text);
    // True while open and in a running scene; a late reply is dropped when false.
    bool acceptsData() const;

    const std::vector<ArenaReportViewData>& reports() const { return _reports; }

protected:
    void setupUi() override;
    cocos2d::ui::ScrollView* scrollingList() const override { return _list; }

private:
    void clearList();
    void showMessage(const std::string& text, const std::string& name);
    cocos2d::Node* row(const ArenaReportViewData& report, size_t index);

    std::vector<ArenaReportViewData> _reports;
    cocos2d::ui::ScrollView* _list = nullptr;
    cocos2d::Node* _panel = nullptr;
    std::function<void(const std::string&)> _replayCallback;
};

} // namespace qarn::arena
