// The pet screen's refresh of its roster's visible cards over 200 cards of rank 7 (all with an
// animated frame, so each pass that scrolls a card in makes one and one scrolled out loses it), paired
// with the same pass over the roster's cards built bare (bench/NodeMirror.h): the same visibility
// from the same positions, and a frame built bare from the mirror of one of the screen's frames for
// each card scrolled in, removed from each scrolled out. It fails when the two rosters' node counts
// differ after a pass.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "ListBench.h"
#include "NodeMirror.h"
#include "PairTiming.h"
#include "SameCounts.h"

#include "animation/PetStarFrameEffect.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "features/pet/PetDialog.h"
#include "ui/UIScrollView.h"

namespace {

constexpr int kRosterFrameCards = 200;

// A card of the bare roster: the card, the slot its frame goes on, that frame while it is shown.
struct BareRosterCard {
    cocos2d::Node* card = nullptr;
    cocos2d::Node* slot = nullptr;
    cocos2d::Node* frame = nullptr;
    bool framed = false;
};

// "ratio": refreshVisibleRosterStarFrames() over the bare pass, both strips scrolled by one card
// between passes.
void BM_RosterFrames200(benchmark::State& state)
{
    // The shipped store's pictures and animated frames on a GL context, with the build's fonts.
    qarn::bench::DialogBenchEngine engine{"qarn-roster-frames-bench"};
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    cocos2d::AutoreleasePool pool;
    qarn::network::CharacterProfile profile;
    profile.maxPet = kRosterFrameCards;
    for (int i = 1; i <= kRosterFrameCards; ++i) {
        qarn::network::CharacterPet pet;
        pet.id = i;
        pet.rank = "SSS";
        pet.rankId = 7;
        pet.petTemplateId = 11102;
        profile.pets.push_back(pet);
    }
    auto* dialog = qarn::pet::PetDialog::create(profile, nullptr);
    if (!dialog || !dialog->roster()) {
        state.SkipWithError("the pet screen cannot be made");
        return;
    }
    dialog->retain();
    cocos2d::ui::ScrollView* roster = dialog->roster();
    cocos2d::Node* inner = roster->getInnerContainer();
    const float viewWidth = roster->getContentSize().width;

    // The bare roster: the screen's cards mirrored once, each product node found at its index.
    const qarn::bench::NodeMirror cardsMirror(inner, true);
    cocos2d::Node* bareRoster = cardsMirror.build();
    bareRoster->retain();
    bareRoster->setPosition(inner->getPosition());
    std::vector<cocos2d::Node*> productNodes, bareNodes;
    qarn::bench::NodeMirror::flatten(inner, productNodes, true);
    qarn::bench::NodeMirror::flatten(bareRoster, bareNodes);
    std::unordered_map<const cocos2d::Node*, cocos2d::Node*> bareOf;
    for (size_t i = 0; i < productNodes.size() && i < bareNodes.size(); ++i)
        bareOf[productNodes[i]] = bareNodes[i];
    std::unique_ptr<qarn::bench::NodeMirror> frameMirror;
    std::vector<BareRosterCard> bareCards;
    for (const auto& entry : dialog->starFrames()) {
        if (!entry.card)
            continue;
        BareRosterCard card;
        card.card = bareOf[entry.card];
        card.slot = bareOf[entry.card->getChildByName("collection-slot")];
        card.framed =
            card.slot && qarn::pet::PetStarFrameEffect::animationPathForPet(entry.rankId, entry.titleLevel) != nullptr;
        if (entry.frameEffect) {
            card.frame = bareOf[entry.frameEffect];
            if (!frameMirror)
                frameMirror = std::make_unique<qarn::bench::NodeMirror>(qarn::bench::NodeMirror::Itself{},
                                                                        entry.frameEffect, true);
        }
        bareCards.push_back(card);
    }
    if (productNodes.size() != bareNodes.size() || !frameMirror) {
        bareRoster->release();
        dialog->release();
        state.SkipWithError(frameMirror ? "the bare roster does not hold the screen's nodes"
                                        : "no card shows an animated frame: the development content is missing");
        return;
    }

    const auto bare = [&] {
        const float innerX = bareRoster->getPositionX();
        for (BareRosterCard& card : bareCards) {
            const float x = card.card->getPositionX() + innerX;
            const bool visible = x + 58 >= -46.2f && x - 58 <= viewWidth + 46.2f;
            card.card->setVisible(visible);
            if (visible && card.framed && !card.frame) {
                card.frame = frameMirror->buildInto(card.slot);
            } else if (!visible && card.frame) {
                card.frame->removeFromParent();
                card.frame = nullptr;
            }
        }
    };
    float offset = 0;
    qarn::bench::SameCounts counts;
    qarn::bench::PairTiming pair(true);
    for (auto _ : state) {
        offset = offset <= -132.f * (kRosterFrameCards - 8) ? 0.f : offset - 132.f;
        // No scroll event: the passes are timed below.
        inner->setPosition(cocos2d::Vec2(offset, 0));
        bareRoster->setPosition(cocos2d::Vec2(offset, 0));
        int productCount = 0, bareCount = 0;
        pair.run([&] { dialog->refreshVisibleRosterStarFrames(); }, bare,
                 [&](bool product) {
                     if (product)
                         productCount = qarn::bench::NodeMirror::count(inner, true);
                     else
                         bareCount = qarn::bench::NodeMirror::count(bareRoster);
                 });
        counts.compare("nodes", bareCount, productCount, "roster");
        pool.clear();
    }
    if (counts.check(state))
        pair.report(state);
    state.counters["cards"] = kRosterFrameCards;
    bareRoster->release();
    dialog->release();
}

BENCHMARK(BM_RosterFrames200)->Unit(benchmark::kMicrosecond);

} // namespace
