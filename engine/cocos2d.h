#pragma once
// Umbrella header of the engine layer, as game code includes it.
#include "platform/CCPlatformMacros.h"
#include "base/CCRef.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCData.h"
#include "base/CCValue.h"
#include "base/CCConsole.h"
#include "base/ZipUtils.h"
#include "platform/CCFileUtils.h"
#include "base/CCUserDefault.h"
#include "platform/CCImage.h"
