// Rig documents arrive in downloaded bundles: the reader must refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/CCAutoreleasePool.h"
#include "cocostudio/CCDataReaderHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::AutoreleasePool pool;
    cocostudio::RigDocument document;
    std::string error;
    cocostudio::DataReaderHelper::readDocument(std::string(reinterpret_cast<const char*>(data), size), document,
                                               &error);
    return 0;
}
