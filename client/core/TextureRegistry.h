#pragma once
#include <string>
#include <unordered_map>

namespace cocos2d {
class Texture2D;
}

namespace qarn::memory {

// The textures one dialog or widget uses, by logical asset path: each loaded once (shipped store
// first, then the downloaded one) and held by one reference of its own, so that the engine's purges
// of unused textures spare them until the owner clears the registry. Game thread only.
class TextureRegistry {
public:
    TextureRegistry() = default;
    ~TextureRegistry();
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    // Lent, not given: valid until the registry is cleared. Null on failure, with the last store's
    // reason in *error; failures are not remembered.
    cocos2d::Texture2D* loadOrGet(const std::string& logicalPath, const std::string& role, std::string* error);
    std::size_t size() const { return _textures.size(); }
    void clear();

private:
    std::unordered_map<std::string, cocos2d::Texture2D*> _textures;
};

} // namespace qarn::memory
