/*
 * Gives each group command its own render queue for life, reusing ids of destroyed commands before
 * creating a new queue.
 */
#include "renderer/CCGroupCommand.h"

#include "base/CCDirector.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

int GroupCommandManager::getGroupID()
{
    if (!_unusedIDs.empty()) {
        const int id = _unusedIDs.back();
        _unusedIDs.pop_back();
        return id;
    }
    return Director::getInstance()->getRenderer()->createRenderQueue();
}

void GroupCommandManager::releaseGroupID(int groupID)
{
    // An id must come back only once, or two commands would share one queue.
    _unusedIDs.push_back(groupID);
}

GroupCommand::GroupCommand()
{
    _type = Type::GROUP_COMMAND;
    // Held so a command outliving its director can still hand its id back.
    _manager = Director::getInstance()->getRenderer()->getGroupCommandManager();
    _manager->retain();
    _renderQueueID = _manager->getGroupID();
}

GroupCommand::~GroupCommand()
{
    // The id goes back before release(), which may destroy the manager.
    _manager->releaseGroupID(_renderQueueID);
    _manager->release();
}

void GroupCommand::init(float globalOrder) { _globalOrder = globalOrder; }

} // namespace cocos2d
