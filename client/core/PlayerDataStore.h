#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "records/CharacterProfile.h"

namespace qarn::store {

// The player's character as last committed from the server, the inventory items that are new
// to the player, and the screens that want to hear about changes.
class PlayerDataStore {
public:
    struct PowerChange {
        int64_t accountId = 0;
        int64_t previousPower = 0;
        int64_t currentPower = 0;
    };

    using ProfileListener = std::function<void(const PlayerDataStore&)>;
    using PowerChangeListener = std::function<void(const PowerChange&)>;

    static PlayerDataStore& instance();

    void setProfile(const network::CharacterProfile& incoming);
    void updateResources(const network::CharacterProfile& source);
    void updateCurrencies(int64_t coins, int64_t diamonds);
    void clear();

    network::CharacterProfile profile() const;
    int64_t accountId() const;
    int64_t gold() const;
    int64_t diamond() const;
    int will() const;
    int maxWill() const;
    bool copyResourcesTo(network::CharacterProfile& target) const;

    bool resourcesOnlyChange() const { return _resourcesOnly; }
    bool currenciesOnlyChange() const { return _currenciesOnly; }

    void addListener(const void* owner, ProfileListener listener);
    void removeListener(const void* owner);
    void addPowerChangeListener(const void* owner, PowerChangeListener listener);
    void removePowerChangeListener(const void* owner);
    // Both kinds: a closed dialog must leave none of its own behind.
    size_t listenerCount() const { return _profileListeners.size() + _powerChangeListeners.size(); }

    static std::string inventoryItemKey(const std::string& bagType, const network::CharacterInventoryItem& item);
    bool isInventoryItemNew(const std::string& bagType, const network::CharacterInventoryItem& item) const;
    void markInventoryItemSeen(const std::string& bagType, const network::CharacterInventoryItem& item);

    PlayerDataStore() = default;
    PlayerDataStore(const PlayerDataStore&) = delete;
    PlayerDataStore& operator=(const PlayerDataStore&) = delete;

private:
    // The serial tells a listener still registered from one removed (or replaced) meanwhile.
    template <typename F>
    struct Listener {
        uint64_t serial = 0;
        F callable;
    };
    template <typename F>
    using ListenerTable = std::unordered_map<const void*, Listener<F>>;

    template <typename F>
    void addTo(ListenerTable<F>& table, const void* owner, F callable);
    template <typename F>
    void removeFrom(ListenerTable<F>& table, const void* owner);
    template <typename F, typename... Args>
    void notify(ListenerTable<F>& table, const Args&... args);
    void updateNewItemMarksLocked(const network::CharacterProfile& incoming);

    mutable std::mutex _mutex;
    bool _currenciesOnly = false;
    bool _resourcesOnly = false;
    network::CharacterProfile _profile;
    std::unordered_set<std::string> _newInventoryItemKeys;
    ListenerTable<ProfileListener> _profileListeners;
    ListenerTable<PowerChangeListener> _powerChangeListeners;
    uint64_t _nextListenerSerial = 0;
};

} // namespace qarn::store
