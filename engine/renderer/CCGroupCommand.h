#pragma once
#include <vector>

#include "base/CCRef.h"
#include "renderer/CCRenderCommand.h"

namespace cocos2d {

// Hands out render-queue ids for group commands and takes them back.
class GroupCommandManager : public Ref {
public:
    int getGroupID();
    void releaseGroupID(int groupID);

protected:
    friend class Renderer;
    GroupCommandManager() = default;
    ~GroupCommandManager() override = default;
    bool init() { return true; }

    std::vector<int> _unusedIDs;
};

// Draws a whole render queue at the group's place: its commands sort among themselves, and the
// group as a whole sorts by its own global z in the queue it was added to.
class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    ~GroupCommand() override;

    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

protected:
    int _renderQueueID;
    GroupCommandManager* _manager;
};

} // namespace cocos2d
