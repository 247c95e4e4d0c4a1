/*
 * Keeps two independent maps from feature key to factory, one for dialogs and one for scenes, in
 * one process-wide instance. Registration fills the maps; the create methods look a key up and run
 * its factory, passing on whatever it returns, null included. The same key may sit in both maps,
 * and unregistering it empties both places.
 */
#include "lobby/FeatureDialogRegistry.h"

#include <utility>

namespace qarn::lobby {

FeatureDialogRegistry& FeatureDialogRegistry::instance()
{
    static FeatureDialogRegistry registry;
    return registry;
}

void FeatureDialogRegistry::registerDialog(const std::string& key, FeatureDialogFactory factory)
{
    // An empty factory removes the key instead of being stored, so hasDialog never reports a key
    // whose factory would throw std::bad_function_call when run.
    if (factory)
        _dialogs[key] = std::move(factory);
    else
        _dialogs.erase(key);
}

void FeatureDialogRegistry::registerScene(const std::string& key, FeatureSceneFactory factory)
{
    if (factory)
        _scenes[key] = std::move(factory);
    else
        _scenes.erase(key);
}

void FeatureDialogRegistry::unregister(const std::string& key)
{
    _dialogs.erase(key);
    _scenes.erase(key);
}

void FeatureDialogRegistry::clear()
{
    _dialogs.clear();
    _scenes.clear();
    // After this pendingPaymentSource returns an empty function, as it does before any source is
    // installed.
    _pendingPayment = nullptr;
}

void FeatureDialogRegistry::setPendingPaymentSource(std::function<bool(int64_t accountId)> source)
{
    _pendingPayment = std::move(source);
}

bool FeatureDialogRegistry::hasDialog(const std::string& key) const { return _dialogs.count(key) != 0; }

bool FeatureDialogRegistry::hasScene(const std::string& key) const { return _scenes.count(key) != 0; }

std::vector<std::string> FeatureDialogRegistry::dialogKeys() const
{
    std::vector<std::string> keys;
    // std::map iterates in key order, so the result does not depend on the order of registration.
    for (const auto& entry : _dialogs)
        keys.push_back(entry.first);
    return keys;
}

std::vector<std::string> FeatureDialogRegistry::sceneKeys() const
{
    std::vector<std::string> keys;
    for (const auto& entry : _scenes)
        keys.push_back(entry.first);
    return keys;
}

FeatureDialog* FeatureDialogRegistry::createDialog(const std::string& key, const FeatureDialogContext& context) const
{
    auto found = _dialogs.find(key);
    if (found == _dialogs.end())
        return nullptr;
    // A copy: a factory may register or remove keys while it runs.
    const FeatureDialogFactory factory = found->second;
    return factory(context);
}

cocos2d::Scene* FeatureDialogRegistry::createScene(const std::string& key, const network::CharacterProfile& profile,
                                                   bool elite, bool fromQuest) const
{
    auto found = _scenes.find(key);
    if (found == _scenes.end())
        return nullptr;
    const FeatureSceneFactory factory = found->second;
    return factory(profile, elite, fromQuest);
}

} // namespace qarn::lobby
