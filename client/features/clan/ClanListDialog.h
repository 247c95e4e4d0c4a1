#pragma once
// The ranked list of clans the lobby opens from its clan entry. Apply on a row closes the list and
// shows that clan's home screen on the same parent; search and create only show a notice. It runs
// on the rows it is given (the built-in sample list) and sends nothing. Game thread only.
#include <functional>
#include <string>
#include <vector>

#include "features/clan/ClanListItem.h"
#include "features/clan/ClanScreen.h"

namespace cocos2d {
namespace ui {
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::clan {

class ClanListDialog : public ClanScreen {
public:
    ~ClanListDialog() override;
    static constexpr const char* kNodeName = "clan-list-dialog";
    static constexpr float kPanelWidth = 940;
    static constexpr float kPanelHeight = 620;
    static constexpr float kRowHeight = 94;
    static constexpr int kClanDialogZ = 118;

    static ClanListDialog* create(const std::vector<ClanListItemData>& items);
    static std::vector<ClanListItemData> previewItems();

    bool initialize(const std::vector<ClanListItemData>& items);
    void setupUi() override;
    void setItems(const std::vector<ClanListItemData>& items);

    const std::vector<ClanListItemData>& items() const { return _items; }
    cocos2d::ui::ScrollView* list() const { return _list; }

protected:
    ClanListDialog() = default;

private:
    void openClan(const ClanListItemData& row);
    void buildFooterButtons(cocos2d::Node* panel);

    cocos2d::ui::ScrollView* _list = nullptr;
    std::vector<ClanListItemData> _items;
};

} // namespace qarn::clan
