#pragma once
// The challenges hub over the lobby, as the legs that start from it find it and tap its cards.
#include <functional>
#include <string>

#include "lobby/LobbyScene.h"
#include "walk/Leg.h"

namespace qarn::challenge {
class ChallengeDialog;
class TreasureHuntDialog;
} // namespace qarn::challenge

namespace qarn::walk {

// The last child of the lobby of that class, or null.
template <typename Dialog>
Dialog* lastOverLobby(LobbyScene* lobby)
{
    Dialog* found = nullptr;
    for (cocos2d::Node* child : lobby->getChildren())
        if (auto* dialog = dynamic_cast<Dialog*>(child))
            found = dialog;
    return found;
}

// A card of the hub, tapped through the window below its middle; false without it.
bool tapChallengeCard(challenge::ChallengeDialog* hub, const std::string& key);

// The next step once the hunt's views have moved in place (kChallengeStep); true.
bool afterChallengeStep(Ctx& ctx);

// The shown hub's treasure hunt card tapped, `line` said, and the next step once the views have moved.
Step tapTreasureHuntCard(Line line = {});

// A step on the treasure hunt over the lobby once its list is in.
Step onLoadedTreasureHunt(std::function<bool(Ctx&, challenge::TreasureHuntDialog*)> act);

} // namespace qarn::walk
