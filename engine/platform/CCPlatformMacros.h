#pragma once
// Where cocos2d-x code includes the helper macros from; they live in base/, which every layer sees.
#include "base/CCPlatformMacros.h"
