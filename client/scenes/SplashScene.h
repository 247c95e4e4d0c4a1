#pragma once
// The first scene: the logo over a dark blue gradient with two soft glow discs, the start-up line
// and the client version; after a fixed delay it fades to the boot loading scene. It needs nothing
// downloaded: the logo comes from the shipped store, or the product title is drawn instead.
#include "2d/CCScene.h"

class SplashScene : public cocos2d::Scene {
public:
    static constexpr const char* LogoPath = "/assets/imgs/img153.bin";
    static constexpr const char* EnterBootKey = "enter-boot-loading";
    static constexpr float EnterBootDelay = 1.75f;
    static constexpr float FadeSeconds = 0.3f;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(SplashScene);

    bool init() override;
    void enterBootLoading();

    // The logo's target scale for a logo of that content width.
    static float logoScale(float contentWidth);
};
