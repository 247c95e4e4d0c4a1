#pragma once
// Umbrella header of the skeletal armature runtime.
#include "cocostudio/CCArmatureDefine.h"
#include "cocostudio/CCTweenFunction.h"
#include "cocostudio/CCDatas.h"
#include "cocostudio/CCTransformHelp.h"
#include "cocostudio/CCFrameSampler.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "cocostudio/CCDataReaderHelper.h"
#include "cocostudio/CCProcessBase.h"
#include "cocostudio/CCTween.h"
#include "cocostudio/CCArmatureAnimation.h"
