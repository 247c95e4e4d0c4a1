#pragma once
// The preview of one arena podium leader, opened from the lobby's monuments: the podium title, the
// leader's name, clan, level and power, and today's chests of that podium rank, each read from the
// server when the dialog opens. Closes on its close button or Escape. Game thread only.
#include <cstdint>
#include <string>

#include "network/ArenaRecords.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
}

namespace qarn::arena {

class ArenaMonumentPreviewDialog : public ui::BaseDialog {
public:
    static constexpr const char* kNodeName = "arena-monument-preview";
    static constexpr const char* kPanelPath = "/assets/imgs/img22010.bin";
    static constexpr const char* kClosePath = "/assets/imgs/img22011.bin";
    static constexpr const char* kLoadingText = "Đang tải...";
    static constexpr const char* kNoLeaderText = "Chưa có hạng";
    static constexpr const char* kNoClanText = "Không";
    static constexpr const char* kUnavailableText = "Không tải được dữ liệu.";

    // The podium rank is clamped to 1..3; null when the dialog's pictures are missing.
    static ArenaMonumentPreviewDialog* createLive(int rank);

    void setupUi() override;
    void show(cocos2d::Node* parent, int zOrder) override;

    int rank() const { return _rank; }
    bool leadersLoaded() const { return _leadersLoaded; }
    bool chestsLoaded() const { return _chestsLoaded; }
    const network::ArenaMonumentChests& chests() const { return _chests; }
    cocos2d::Label* nameLabel() const { return _name; }
    cocos2d::Label* clanLabel() const { return _clan; }
    cocos2d::Label* detailLabel() const { return _detail; }
    cocos2d::Label* chestLabel() const { return _chest; }

protected:
    ArenaMonumentPreviewDialog() = default;

private:
    void load();
    void showLeaders(bool ok, const network::ArenaState& state);
    void showChests(bool ok, const network::ArenaMonumentChests& chests);

    int _rank = 1;
    bool _requested = false;
    bool _leadersLoaded = false;
    bool _chestsLoaded = false;
    network::ArenaMonumentChests _chests;
    cocos2d::Node* _panel = nullptr;
    cocos2d::Label* _name = nullptr;
    cocos2d::Label* _clan = nullptr;
    cocos2d::Label* _detail = nullptr;
    cocos2d::Label* _chest = nullptr;
};

} // namespace qarn::arena
