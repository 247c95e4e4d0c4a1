/*
 * Asks the cocos2d file lookup for the certificate bundle's full path on each call.
 */
#include "assets/TlsTrust.h"

#include "platform/CCFileUtils.h"

namespace qarn::assets {

namespace {
constexpr char kCaBundleName[] = "security/cacert-20260925.pem";
}

std::string tlsCaBundlePath() { return cocos2d::FileUtils::getInstance()->fullPathForFilename(kCaBundleName); }

} // namespace qarn::assets
