#include "ui/DeferredCascade.h"

#include "2d/CCNode.h"
#include "ui/UIScrollView.h"

namespace qarn::ui {

DeferredCascade::DeferredCascade(cocos2d::Node* parent)
{
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(parent);
    cocos2d::Node* node = list ? list->getInnerContainer() : parent;
    if (!node)
        return;
    node->retain();
    _own = {node, node->isCascadeColorEnabled(), node->isCascadeOpacityEnabled()};
    // Switching off resets the children it already holds (none after a rebuild); switching on again
    // gives them back their colours with the rest.
    if (_own.colour)
        node->setCascadeColorEnabled(false);
    if (_own.opacity)
        node->setCascadeOpacityEnabled(false);
}

DeferredCascade::DeferredCascade(cocos2d::Node* parent, DeferredCascade& outer)
    : DeferredCascade(parent)
{
    _outer = &outer;
}

DeferredCascade::~DeferredCascade()
{
    if (_outer) {
        if (_own.node)
            _outer->_nested.push_back(_own);
        _outer->_nested.insert(_outer->_nested.end(), _nested.begin(), _nested.end());
        return;
    }
    // Switching on walks the node's whole tree once, as the last one-by-one addition would have;
    // the walk stops at the nested parents, still switched off, which then walk their own trees.
    if (_own.node)
        restore(_own);
    for (const Held& held : _nested)
        restore(held);
}

void DeferredCascade::restore(const Held& held)
{
    if (held.colour)
        held.node->setCascadeColorEnabled(true);
    if (held.opacity)
        held.node->setCascadeOpacityEnabled(true);
    held.node->release();
}

} // namespace qarn::ui
