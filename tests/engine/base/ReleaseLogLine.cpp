// Compiled as a release build sees it: no COCOS2D_DEBUG, so the CCLOG family writes nothing.
#undef COCOS2D_DEBUG
#include "base/CCConsole.h"

namespace logtest {

int releaseLogLines(int* evaluated)
{
    CCLOG("release CCLOG %d", ++*evaluated);
    CCLOGERROR("release CCLOGERROR %d", ++*evaluated);
    CCLOGWARN("release CCLOGWARN %d", ++*evaluated);
    cocos2d::log("release log %d", 1);
    return 0;
}

} // namespace logtest
