#pragma once
#include <string>

#include "platform/CCCommon.h"

namespace cocos2d {

class ApplicationProtocol {
public:
    enum class Platform {
        OS_WINDOWS,
        OS_LINUX,
        OS_MAC,
        OS_ANDROID,
        OS_IPHONE,
        OS_IPAD,
        OS_BLACKBERRY,
        OS_NACL,
        OS_EMSCRIPTEN,
        OS_TIZEN,
        OS_WINRT,
        OS_WP8
    };

    virtual ~ApplicationProtocol() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(float interval) = 0;
    virtual void initGLContextAttrs() { }
    // Called when the screen the application draws on changes size (or its safe area changes),
    // with the view's new size in pixels.
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight);
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual std::string getVersion() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

// The desktop application: run() launches the delegate and drives the director's loop at the
// animation interval until the view asks to close.
class Application : public ApplicationProtocol {
public:
    Application();
    ~Application() override;

    // 0 on a normal exit, 1 when launching failed or no view was set.
    int run();

    static Application* getInstance();
    static Application* sharedApplication() { return getInstance(); }

    void setAnimationInterval(float interval) override;
    float getAnimationInterval() const { return _animationInterval; }
    LanguageType getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override { return Platform::OS_LINUX; }
    std::string getVersion() override { return ""; }
    // Hands the address to the desktop's opener (xdg-open) without a shell; false when no desktop
    // session is present or the opener could not be started.
    bool openURL(const std::string& url) override;

    void setResourceRootPath(const std::string& rootResDir) { _resourceRootPath = rootResDir; }
    const std::string& getResourceRootPath() { return _resourceRootPath; }

protected:
    float _animationInterval = 1.0f / 60;
    std::string _resourceRootPath;

    static Application* sm_pSharedApplication;
};

} // namespace cocos2d
