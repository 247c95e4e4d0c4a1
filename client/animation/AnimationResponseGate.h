#pragma once
#include <functional>

namespace qarn::animation {

// Joins a waiting animation's end with a server reply: the continuation given with the reply
// runs once, from whichever of the two events comes second. Held by shared pointer by both
// callbacks; one gate per waiting phase, never reset.
class AnimationResponseGate {
public:
    void markAnimationFinished();
    // Only the first call counts; later ones are ignored.
    void finishAfterResponse(std::function<void()> completion);
    void tryComplete();

private:
    bool _animationFinished = false;
    bool _responseArrived = false;
    bool _completed = false;
    std::function<void()> _completion;
};

} // namespace qarn::animation
