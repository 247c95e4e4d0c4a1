#include "core/PlayerDataStore.h"

#include <optional>
#include <vector>

#include "core/ResourceRecovery.h"

namespace qarn::store {

namespace {

// Raises a flag for the length of one notification and puts the outer value back, so nested
// updates restore what the enclosing one set.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : _flag(flag)
        , _saved(flag)
    {
        _flag = true;
    }
    ~FlagScope() { _flag = _saved; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& _flag;
    bool _saved;
};

bool sameCharacter(const network::CharacterProfile& stored, const network::CharacterProfile& other)
{
    return stored.id > 0 && stored.id == other.id && stored.accountId == other.accountId;
}

} // namespace

PlayerDataStore& PlayerDataStore::instance()
{
    static PlayerDataStore store;
    return store;
}

std::string PlayerDataStore::inventoryItemKey(const std::string& bagType, const network::CharacterInventoryItem& item)
{
    return bagType + ":" + std::to_string(item.templateId) + ":" + std::to_string(static_cast<long long>(item.id));
}

void PlayerDataStore::updateNewItemMarksLocked(const network::CharacterProfile& incoming)
{
    if (_profile.accountId <= 0 || _profile.accountId != incoming.accountId) {
        // The first profile of an account marks nothing new.
        _newInventoryItemKeys.clear();
        return;
    }
    std::unordered_map<std::string, int64_t> known;
    for (const auto& bag : _profile.inventories) {
        for (const auto& item : bag.items)
            known[inventoryItemKey(bag.type, item)] = item.quantity;
    }
    std::unordered_set<std::string> present;
    for (const auto& bag : incoming.inventories) {
        for (const auto& item : bag.items) {
            std::string key = inventoryItemKey(bag.type, item);
            const auto before = known.find(key);
            if (before == known.end() || item.quantity > before->second) {
                _newInventoryItemKeys.insert(key);
            }
            present.insert(std::move(key));
        }
    }
    for (auto it = _newInventoryItemKeys.begin(); it != _newInventoryItemKeys.end();) {
        it = present.count(*it) != 0 ? std::next(it) : _newInventoryItemKeys.erase(it);
    }
}

void PlayerDataStore::setProfile(const network::CharacterProfile& incoming)
{
    std::optional<PowerChange> powerChange;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_profile.accountId > 0 && _profile.accountId == incoming.accountId && _profile.power != incoming.power) {
            powerChange = PowerChange{incoming.accountId, _profile.power, incoming.power};
        }
        updateNewItemMarksLocked(incoming);
        _profile = incoming;
    }
    notify(_profileListeners, *this);
    if (powerChange)
        notify(_powerChangeListeners, *powerChange);
}

void PlayerDataStore::updateResources(const network::CharacterProfile& source)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!sameCharacter(_profile, source))
            return;
        resources::copy(source, _profile);
    }
    FlagScope scope(_resourcesOnly);
    notify(_profileListeners, *this);
}

void PlayerDataStore::updateCurrencies(int64_t coins, int64_t diamonds)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _profile.coins = coins;
        _profile.diamonds = diamonds;
    }
    FlagScope scope(_currenciesOnly);
    notify(_profileListeners, *this);
}

void PlayerDataStore::clear()
{
    // Destroy the dropped listeners outside the lock: their captures may call back into us.
    ListenerTable<ProfileListener> profileListeners;
    ListenerTable<PowerChangeListener> powerListeners;
    network::CharacterProfile empty;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::swap(_profile, empty);
        _newInventoryItemKeys.clear();
        profileListeners.swap(_profileListeners);
        powerListeners.swap(_powerChangeListeners);
    }
}

network::CharacterProfile PlayerDataStore::profile() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _profile;
}

int64_t PlayerDataStore::accountId() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _profile.accountId;
}

int64_t PlayerDataStore::gold() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _profile.coins;
}

int64_t PlayerDataStore::diamond() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _profile.diamonds;
}

int PlayerDataStore::will() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _profile.willCurrent;
}

int PlayerDataStore::maxWill() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _profile.willMax;
}

bool PlayerDataStore::copyResourcesTo(network::CharacterProfile& target) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!sameCharacter(_profile, target))
        return false;
    resources::copy(_profile, target);
    return true;
}

template <typename F>
void PlayerDataStore::addTo(ListenerTable<F>& table, const void* owner, F callable)
{
    if (owner == nullptr || !callable)
        return;
    F replaced; // destroyed after the lock is released
    std::lock_guard<std::mutex> lock(_mutex);
    Listener<F>& slot = table[owner];
    replaced.swap(slot.callable);
    slot.callable = std::move(callable);
    slot.serial = ++_nextListenerSerial;
}

template <typename F>
void PlayerDataStore::removeFrom(ListenerTable<F>& table, const void* owner)
{
    if (owner == nullptr)
        return;
    F removed; // destroyed after the lock is released
    std::lock_guard<std::mutex> lock(_mutex);
    const auto found = table.find(owner);
    if (found == table.end())
        return;
    removed.swap(found->second.callable);
    table.erase(found);
}

void PlayerDataStore::addListener(const void* owner, ProfileListener listener)
{
    addTo(_profileListeners, owner, std::move(listener));
}

void PlayerDataStore::removeListener(const void* owner) { removeFrom(_profileListeners, owner); }

void PlayerDataStore::addPowerChangeListener(const void* owner, PowerChangeListener listener)
{
    addTo(_powerChangeListeners, owner, std::move(listener));
}

void PlayerDataStore::removePowerChangeListener(const void* owner) { removeFrom(_powerChangeListeners, owner); }

bool PlayerDataStore::isInventoryItemNew(const std::string& bagType, const network::CharacterInventoryItem& item) const
{
    const std::string key = inventoryItemKey(bagType, item);
    std::lock_guard<std::mutex> lock(_mutex);
    return _newInventoryItemKeys.count(key) != 0;
}

void PlayerDataStore::markInventoryItemSeen(const std::string& bagType, const network::CharacterInventoryItem& item)
{
    const std::string key = inventoryItemKey(bagType, item);
    std::lock_guard<std::mutex> lock(_mutex);
    _newInventoryItemKeys.erase(key);
}

// Works on a snapshot taken under the lock and calls nothing while holding it. A listener
// removed or replaced during the pass is skipped: its owner may be gone already.
template <typename F, typename... Args>
void PlayerDataStore::notify(ListenerTable<F>& table, const Args&... args)
{
    struct Pending {
        const void* owner;
        uint64_t serial;
        F callable;
    };
    std::vector<Pending> pending;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        pending.reserve(table.size());
        for (const auto& [owner, listener] : table) {
            if (listener.callable)
                pending.push_back({owner, listener.serial, listener.callable});
        }
    }
    for (const auto& entry : pending) {
        bool current = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            const auto found = table.find(entry.owner);
            current = found != table.end() && found->second.serial == entry.serial;
        }
        if (current)
            entry.callable(args...);
    }
}

} // namespace qarn::store
