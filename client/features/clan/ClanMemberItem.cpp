// A roster row of the clan home screen.
#include <algorithm>
#include <cstdio>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "features/clan/ClanDialog.h"
#include "features/clan/ClanDrawing.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/AvatarView.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::clan {
namespace {

namespace vi = localization::vi;
using localization::localVi;

// Any value other than 1 and 2, including 0 and unknown ones, reads as an ordinary member.
const char* roleText(int32_t role)
{
    switch (role) {
    case 2: return localVi[vi::kClanLeader];
    case 1: return localVi[vi::kClanElder];
    default: return localVi[vi::kClanMember];
    }
}

} // namespace

// The backing and the avatar are required and are checked before the row is created, so a failure
// has nothing to undo. The nine-slice and the role and status labels are optional: the row is
// still returned without them.
cocos2d::Node* createClanMemberItem(const ClanMemberItemData& member, const ClanSpriteLoader& loader)
{
    if (!loader)
        return nullptr;
    cocos2d::Sprite* backing = loader(clanImagePath("img8445"));
    ui::AvatarView* avatar = ui::AvatarView::create(member.avatarPath, 0, loader);
    if (!backing || !avatar)
        return nullptr;
    const cocos2d::Size rowSize(574, 94);
    auto* row = cocos2d::ui::Layout::create();
    row->setName("clan-member-" + std::to_string(member.memberId));
    row->setContentSize(rowSize);
    row->setAnchorPoint(cocos2d::Vec2::ZERO);
    row->setTouchEnabled(false);

    // The border of 12 on each side is not stretched, so the texture must be larger than 24 both
    // ways.
    const cocos2d::Size t = backing->getTexture()->getContentSize();
    if (auto* slice = clanNineSlice(backing->getTexture(), cocos2d::Rect(12, 12, t.width - 24, t.height - 24), rowSize)) {
        slice->setPosition(cocos2d::Vec2(287, 47));
        row->addChild(slice);
    }
    avatar->setName("clan-member-avatar");
    ui::fitInside(avatar, 80, 80);
    avatar->setPosition(cocos2d::Vec2(58, 50));
    row->addChild(avatar, 2);

    clanLabel(row, member.nickname, 27, cocos2d::Vec2(122, 66), 238, "clan-member-name",
              cocos2d::Color4B(91, 75, 49, 255), 2);
    // Anchoring at the right edge makes roles of different lengths all end at x 556 and grow
    // leftwards. The status below does the same at 554.
    if (cocos2d::Label* role = clanLabel(row, roleText(member.role), 26, cocos2d::Vec2(556, 65), 172,
                                         "clan-member-role", cocos2d::Color4B(145, 85, 47, 255), 2))
        role->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
    // A level below 1 is shown as 1.
    clanLabel(row, clanFormat(localVi[vi::kClanMemberLevelFormat], std::max(1, member.memberLevel)), 22,
              cocos2d::Vec2(124, 27), 81, "clan-member-level", cocos2d::Color4B(167, 129, 101, 255), 2);
    // A negative contribution is shown as 0. The cast gives the format one fixed type, since
    // int64_t is long on some platforms and long long on others.
    clanLabel(row,
              clanFormat(localVi[vi::kClanContributionFormat],
                        static_cast<long long>(std::max<int64_t>(0, member.contribution))),
              22, cocos2d::Vec2(205, 27), 147, "clan-member-contribution", cocos2d::Color4B(125, 119, 107, 255), 2);
    // The offline hours are read only for a member who is not online, and a negative count becomes
    // 0.
    const std::string status =
        member.online ? std::string(localVi[vi::kClanOnline])
                      : clanFormat(localVi[vi::kClanOfflineFormat],
                                  static_cast<long long>(std::max<int64_t>(0, member.offlineHours)));
    if (cocos2d::Label* label = clanLabel(row, status, 22, cocos2d::Vec2(554, 27), 192, "clan-member-status",
                                          cocos2d::Color4B(88, 201, 201, 255), 2))
        label->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
    return row;
}

} // namespace qarn::clan
