/*
 * Builds the step that waits for the arena's opponents and looks up nodes in the first opponent's
 * row.
 */
#include "walk/Arena.h"

#include "base/ccUtils.h"
#include "ui/UIScrollView.h"
#include "features/arena/ArenaDialog.h"

namespace qarn::walk {

Step waitForOpponents(Scope scope)
{
    return waitFor(
        std::move(scope),
        [](Ctx&, cocos2d::Node* node) {
            // The cast is unchecked, so the scope must find an ArenaDialog and nothing else.
            auto* dialog = static_cast<arena::ArenaDialog*>(node);
            return dialog->stateLoaded() && !dialog->stateLoading() && !dialog->view().opponents.empty();
        },
        Then::SameFrame);
}

cocos2d::Node* firstOpponentNode(arena::ArenaDialog* dialog, const std::string& name)
{
    // Needs a non-empty list, which waitForOpponents ensures. Rows are named by rank, not
    // position: rank 12 gives "arena-opponent-12".
    cocos2d::Node* row = cocos2d::utils::findChild(
        dialog->opponentList(), "arena-opponent-" + std::to_string(dialog->view().opponents[0].rank));
    return row ? row->getChildByName(name) : nullptr;
}

} // namespace qarn::walk
