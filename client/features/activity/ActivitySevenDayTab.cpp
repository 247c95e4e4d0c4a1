// The hub's seven-day login tab: the login milestones as compact cards by their day, claimed
// through the hub's activity claim.
#include <algorithm>

#include "2d/CCLabel.h"
#include "ActivityDialog.h"
#include "localization/LocalizedText.h"
#include "ui/GameLabel.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;

namespace qarn::activity {

void ActivityDialog::buildSevenDayContent()
{
    namespace vi = localization::vi;
    constexpr float kPitch = 165.f;
    auto* list = createCardList("seven-day-login-list", 480.f, Vec2(80.f, -20.5f));
    const auto& login = _activityState.sevenDayLogin;
    std::vector<network::DailyActivity> milestones = login.milestones;
    std::stable_sort(milestones.begin(), milestones.end(),
                     [](const auto& a, const auto& b) { return a.requiredSeconds < b.requiredSeconds; });
    const float height = std::max(480.f, static_cast<float>(milestones.size()) * kPitch + 10.f);
    list->setInnerContainerSize(Size(list->getContentSize().width, height));
    ui::ActivityCardStyle style;
    style.compact = true;
    style.background = imagePath("img1207");
    style.lockedStatus = imagePath("img9993");
    for (size_t k = 0; k < milestones.size(); ++k) {
        const network::DailyActivity& m = milestones[k];
        ActivityCard card;
        card.activity = m;
        card.title = m.name;
        card.claimed = m.claimed;
        card.claimEnabled = m.canClaim && !_submitting && _activityLoadError.empty();
        card.ready = login.nextDayUnlocked && m.requiredSeconds == login.claimedDays + 1;
        card.status = m.status;
        card.rewards = activityRewardIcons(m);
        if (Node* node = createGiftCard(card, 665.f, 155.f, style)) {
            node->setPosition(342.5f, height - kPitch * static_cast<float>(k + 1) + 82.5f);
            list->addChild(node);
        }
    }
    if (_activityLoadError.empty() && _hasActivityState && !milestones.empty())
        return;
    const std::string notice = !_activityLoadError.empty() ? _activityLoadError
        : _hasActivityState                                ? localization::localVi[vi::kActivityNone]
                                                           : localization::localVi[vi::kActivityLoading];
    if (Label* l = ui::createGameLabel(notice, 20)) {
        l->setName("seven-day-login-notice");
        l->setPosition(80.f, 120.f);
        _contentArea->addChild(l, 20);
    }
}

} // namespace qarn::activity
