#pragma once
// GL-side state that render commands change while the renderer runs: the alpha threshold that
// stencil drawing uses (-1 means no alpha test).
namespace cocos2d {
namespace renderer {

float alphaTestThreshold();
void setAlphaTestThreshold(float threshold);

} // namespace renderer
} // namespace cocos2d
