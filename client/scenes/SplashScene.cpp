/*
 * Builds the splash from one viewport snapshot, stacked by z order: gradient 0, glow 1, then logo
 * or title, status line and version at 3. Each piece is null-checked, so one that can't be created
 * is left out and the rest still appears. init() ends by arming a single timer, and that timer
 * calls enterBootLoading() to replace the scene.
 */
#include "scenes/SplashScene.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "2d/CCTransition.h"
#include "assets/BootstrapAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "core/updates/NativeUpdateRules.h"
#include "localization/TextFormat.h"
#include "scenes/BootLoadingScene.h"
#include "ui/GameLabel.h"
#include "ui/ViewportLayout.h"

namespace vi = qarn::localization::vi;

cocos2d::Scene* SplashScene::createScene() { return SplashScene::create(); }

// Fits the logo to 390 points wide but never enlarges it beyond 1.45. A width of 780 gives 0.5; a
// width of 200 would give 1.95 and is capped at 1.45. A width of zero or less gives 1, which also
// avoids the division.
float SplashScene::logoScale(float contentWidth)
{
    return contentWidth > 0 ? std::min(1.45f, 390.0f / contentWidth) : 1.0f;
}

bool SplashScene::init()
{
    using namespace cocos2d;
    if (!Scene::init())
        return false;
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    const Vec2 centre(viewport.safeCenter.x, viewport.visible.getMinY() + 0.53f * viewport.visible.size.height);

    // The direction (0, -1) runs the first colour at the top into the second at the bottom. The
    // position is the visible origin because the visible area need not start at 0,0.
    if (auto* gradient = LayerGradient::create(Color4B(22, 64, 101, 255), Color4B(7, 20, 40, 255), Vec2(0, -1))) {
        gradient->setContentSize(viewport.visible.size);
        gradient->setPosition(viewport.visible.origin);
        addChild(gradient, 0);
    }
    // The node stays at the scene's origin, so centre can be used as it is. The smaller disc lies
    // over the larger one, which makes the glow stronger in the middle.
    if (auto* glow = DrawNode::create(2)) {
        glow->drawSolidCircle(centre, 230, 0, 96, Color4F(1, 0.72f, 0.25f, 0.055f));
        glow->drawSolidCircle(centre, 165, 0, 96, Color4F(1, 0.83f, 0.38f, 0.07f));
        addChild(glow, 1);
    }

    std::string error;
    Texture2D* logoTexture =
        qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(LogoPath, "main", &error);
    Sprite* logo = logoTexture ? Sprite::createWithTexture(logoTexture) : nullptr;
    if (logo) {
        const float s = logoScale(logo->getContentSize().width);
        logo->setPosition(centre);
        logo->setOpacity(0);
        // Starts at 76% of the target, 0.38 for a target of 0.5. EaseBackOut goes slightly past
        // the target before it settles, while the fade runs alongside and ends earlier.
        logo->setScale(0.76f * s);
        addChild(logo, 3);
        logo->runAction(Spawn::create(FadeIn::create(0.42f), EaseBackOut::create(ScaleTo::create(0.68f, s)), nullptr));
    } else {
        log("Splash logo unavailable: %s", error.c_str());
        if (auto* title = qarn::ui::createGameLabel(qarn::localization::localVi[vi::kProductTitle], 56)) {
            title->enableBold();
            title->setTextColor(Color4B(255, 225, 111, 255));
            title->enableOutline(Color4B(93, 31, 9, 255), 3);
            title->setPosition(centre);
            title->setOpacity(0);
            addChild(title, 3);
            title->runAction(FadeIn::create(0.45f));
        }
    }

    if (auto* status = qarn::ui::createGameLabel(qarn::localization::localVi[vi::kStarting], 20)) {
        status->enableBold();
        status->setPosition(viewport.safeCenter.x, viewport.safe.getMinY() + 74);
        status->setTextColor(Color4B(235, 243, 250, 225));
        status->enableShadow(Color4B(0, 0, 0, 150), Size(1, -1.5f), 2);
        status->setOpacity(0);
        addChild(status, 3);
        // The line is fully visible after 0.3 + 0.35 = 0.65 seconds, well before the scene
        // changes.
        status->runAction(Sequence::create(DelayTime::create(0.3f), FadeIn::create(0.35f), nullptr));
    }

    const std::string version =
        qarn::localization::formatText(qarn::localization::localVi[vi::kVersionLine], qarn::updates::kClientVersion);
    if (auto* label = qarn::ui::createGameLabel(version, 16)) {
        label->enableBold();
        // Anchored at its lower right corner, so a longer version text grows to the left and not
        // past the safe edge.
        label->setAnchorPoint(Vec2(1, 0));
        label->setPosition(qarn::ui::bottomRight(viewport.safe, 16, 12));
        label->setTextColor(Color4B(203, 217, 231, 190));
        addChild(label, 3);
    }

    // The timer belongs to this node, so it goes with the scene's cleanup and the captured this
    // isn't used after that.
    scheduleOnce([this](float) { enterBootLoading(); }, EnterBootDelay, EnterBootKey);
    return true;
}

void SplashScene::enterBootLoading()
{
    cocos2d::Scene* boot = BootLoadingScene::createScene();
    if (!boot)
        return;
    // The fade passes through the gradient's bottom colour, so it blends with the background.
    cocos2d::Director::getInstance()->replaceScene(
        cocos2d::TransitionFade::create(FadeSeconds, boot, cocos2d::Color3B(7, 20, 40)));
}
