#include "ui/DeferredCascade.h"

#include "2d/CCNode.h"
#include "ui/UIScrollView.h"

namespace qarn::ui {

DeferredCascade::DeferredCascade(cocos2d::Node* parent)
{
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(parent);
    _node = list ? list->getInnerContainer() : parent;
    if (!_node)
        return;
    _node->retain();
    _colour = _node->isCascadeColorEnabled();
    _opacity = _node->isCascadeOpacityEnabled();
    // Switching off resets the children it already holds (none after a rebuild); switching on again
    // gives them back their colours with the rest.
    if (_colour)
        _node->setCascadeColorEnabled(false);
    if (_opacity)
        _node->setCascadeOpacityEnabled(false);
}

DeferredCascade::~DeferredCascade()
{
    if (!_node)
        return;
    // Switching on walks the node's whole tree once, as the last one-by-one addition would have.
    if (_colour)
        _node->setCascadeColorEnabled(true);
    if (_opacity)
        _node->setCascadeOpacityEnabled(true);
    _node->release();
}

} // namespace qarn::ui
