// The slot grid: 24 pooled slot views placed over the rows in view, their binding, the selection and
// the new-item marks; and the tab order of a bag.
#include "features/inventory/InventoryDialog.h"

#include <algorithm>
#include <map>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "core/PlayerDataStore.h"
#include "core/audio/AudioService.h"
#include "features/inventory/InventoryDrawing.h"
#include "items/RewardIdentifiers.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DeferredCascade.h"
#include "ui/NodeFit.h"
#include "ui/TextFormat.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace qarn::inventory {

using cocos2d::Vec2;

namespace {

constexpr int kNewMarkTag = 0x4e45;

// Ties end in template id and then item id, so items with the same name still get a fixed order.
// The heads must have been filled by prepareBagSortEntries for the whole set first.
bool naturalFirst(const BagSortEntry& a, const BagSortEntry& b)
{
    // Heads that differ order as the keys do: where they differ, either both have a byte there, or
    // the key that has none is a prefix of the other, its padding 0 under the other's byte.
    if (a.head != b.head)
        return a.head < b.head;
    // Equal heads do not mean equal keys: they cover 8 bytes at most, so longer keys may still
    // differ further on. This compare goes byte by byte as unsigned values, the same order the
    // heads use.
    const int r = a.key.compare(b.key);
    if (r != 0)
        return r < 0;
    if (a.item->templateId != b.item->templateId)
        return a.item->templateId < b.item->templateId;
    return a.item->id < b.item->id;
}

// Pairs compare by their first part, so the negated level puts high levels in front: level 5 with
// template 305 gives (-5, 3), which sorts before level 4's (-4, ...). Anything without a gem level
// gets (0, 100) and lands after every gem.
std::pair<int32_t, int32_t> gemKey(const network::CharacterInventoryItem& item)
{
    const int32_t level = gemCatalogLevel(item.templateId);
    return level > 0 ? std::make_pair(-level, item.templateId / 100) : std::make_pair(0, 100);
}

} // namespace

std::string imagePath(const std::string& name) { return assets::imageAssetPath(name); }

// A fragment borrows the icon of the equipment it builds. When no such equipment is known it falls
// through to the common rule: its own icon id if that is at least 1, otherwise its template id,
// with negatives raised to 0.
std::string iconPath(const network::CharacterInventoryItem& item)
{
    if (item.type == kItemTypeEquipmentFragment) {
        const int32_t piece = ui::equipmentFragmentEquipmentId(item.templateId);
        if (piece > 0)
            return assets::iconAssetPath(piece);
    }
    return assets::iconAssetPath(std::max(0, item.iconId >= 1 ? item.iconId : item.templateId));
}

// The shade swallows touches whatever its opacity, so even a fully transparent one keeps them from
// the nodes under it. The parent owns it; the returned pointer is for callers that want to add to
// it or listen to it.
cocos2d::ui::Layout* addTouchShade(cocos2d::Node* parent, const cocos2d::Rect& area, const cocos2d::Color3B& colour,
                                   uint8_t opacity, int z)
{
    auto* shade = cocos2d::ui::Layout::create();
    shade->setContentSize(area.size);
    shade->setPosition(area.origin);
    shade->setTouchEnabled(true);
    shade->setSwallowTouches(true);
    shade->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    shade->setBackGroundColor(colour);
    shade->setBackGroundColorOpacity(opacity);
    parent->addChild(shade, z);
    return shade;
}

// Also sets visibility: a null texture hides the sprite and any other shows it, so callers that
// want it hidden must say so after this call. With an unchanged texture it returns before the fit,
// so a new width alone has no effect.
void setSpriteTexture(cocos2d::Sprite* sprite, cocos2d::Texture2D* texture, float width)
{
    if (sprite == nullptr)
        return;
    sprite->setVisible(texture != nullptr);
    if (texture == nullptr || sprite->getTexture() == texture)
        return;
    sprite->setTexture(texture);
    // setTexture leaves the old rectangle in place, which would crop or stretch a texture of
    // another size.
    sprite->setTextureRect(cocos2d::Rect(Vec2::ZERO, texture->getContentSize()));
    // Drops the scale of the previous fit, so that it does not carry over into the next one.
    sprite->setScale(1.0f);
    ui::fitWidth(sprite, width);
}

std::string bagSortKey(const std::string& name)
{
    std::string key, folded;
    appendBagSortKey(key, folded, name);
    return key;
}

namespace {

// A name up to this long makes its key on the stack: writes there need no reloads of the string's
// size and storage, as pushes onto it do. Its key fits in the room: folding never lengthens a
// sequence and a run of n digits (n < 255) takes n + 3 bytes, so a key is at most 2.5 times its
// name's length, and 2 bytes more; a digit run's writer asks for kDigitRunKeyExtra bytes past it.
constexpr std::size_t kShortName = 64;
// The worst case is a name that alternates digits and letters: each pair becomes 4 + 1 bytes, so
// 64 characters give 160, inside the 192 set aside before the extra.
constexpr std::size_t kShortKeyRoom = 3 * kShortName + ui::kDigitRunKeyExtra;

bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The key in two passes: the name folded, then its natural key.
void appendTwoPassBagSortKey(std::string& out, std::string& folded, const std::string& name)
{
    // Only the scratch string is cleared. The key is appended to out, which may already hold the
    // keys of other items.
    folded.clear();
    appendVietnameseSortKey(folded, name);
    ui::appendNaturalSortKey(out, folded);
}

} // namespace

void appendBagSortKey(std::string& out, std::string& folded, const std::string& name)
{
    // The natural key of the folded name, in one pass: folding keeps every ASCII digit and makes no
    // other byte a digit, so the name's digit runs are its folding's. An overlong sequence can fold
    // to a digit; such a name, and a long one, takes the two passes.
    if (name.size() > kShortName)
        return appendTwoPassBagSortKey(out, folded, name);
    // The key is built here and not in out, so that a name which turns out to need two passes can
    // start over with nothing to undo.
    char key[kShortKeyRoom];
    char* at = key;
    std::size_t i = 0;
    while (i < name.size()) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (isAsciiDigit(c)) {
            std::size_t end = i + 1;
            while (end < name.size() && isAsciiDigit(static_cast<unsigned char>(name[end])))
                ++end;
            // The run goes over whole, as its length is part of how it is written. The writer
            // returns the next free position.
            at = ui::writeNaturalDigitRun(at, std::string_view(name).substr(i, end - i));
            i = end;
        } else if (c < 0x80) {
            *at++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
            ++i;
        } else {
            char* const before = at;
            // This call moves i past the sequence itself; the loop has no other step for bytes
            // from 0x80 up.
            at = writeFoldedSequence(at, name, i);
            // For example the bytes C0 B5 are an overlong '5'. After a plain '1' the folded name
            // would read "15", one run of two digits, while this loop has already written the 1 as
            // a run of its own.
            if (at == before + 1 && isAsciiDigit(static_cast<unsigned char>(*before)))
                return appendTwoPassBagSortKey(out, folded, name);
        }
    }
    out.append(key, at);
}

// Compares two entries for the tab at the given index. It must stay a strict order, where neither
// of two equal items comes first, because std::stable_sort relies on that.
bool bagTabLess(std::size_t tab, const BagSortEntry& a, const BagSortEntry& b)
{
    const network::CharacterInventoryItem& x = *a.item;
    const network::CharacterInventoryItem& y = *b.item;
    switch (tab) {
    case 1: return equipmentListLess(x, y);
    case 2: {
        const bool materialX = isTreasureMaterial(x.templateId);
        const bool materialY = isTreasureMaterial(y.templateId);
        // True when only y is a material, so treasure equipment comes before materials.
        if (materialX != materialY)
            return materialY;
        // Rank, enchant level and level all run from high to low, and the name decides only when
        // all three match.
        if (x.rankId != y.rankId)
            return x.rankId > y.rankId;
        if (x.enchantLevel != y.enchantLevel)
            return x.enchantLevel > y.enchantLevel;
        if (x.level != y.level)
            return x.level > y.level;
        return naturalFirst(a, b);
    }
    case 4: {
        const auto kx = gemKey(x);
        const auto ky = gemKey(y);
        if (kx != ky)
            return kx < ky;
        return naturalFirst(a, b);
    }
    default: return naturalFirst(a, b);
    }
}

// Most comparisons can then be settled by one integer compare. The prefix that all keys share is
// cut first, since it would fill the heads with equal bytes. With the keys "ngoc a" and "ngoc b"
// the 5 shared bytes go and the heads start with 'a' and 'b'. All entries to be compared must go
// through one call, because the length cut depends on the whole set.
void prepareBagSortEntries(std::vector<BagSortEntry>& entries)
{
    if (entries.empty())
        return;
    const std::string_view first = entries.front().key;
    std::size_t shared = first.size();
    for (const BagSortEntry& entry : entries) {
        // The shared length can only shrink. Limiting it to this key's size also keeps
        // std::mismatch from reading past the end of a shorter key.
        const std::size_t n = std::min(shared, entry.key.size());
        shared = static_cast<std::size_t>(
            std::mismatch(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(n), entry.key.begin()).first -
            first.begin());
    }
    for (BagSortEntry& entry : entries) {
        // Moves the start of the view only; the bytes stay in their buffer. A key that is no
        // longer than the shared part becomes empty and gets head 0, which sorts first.
        entry.key.remove_prefix(shared);
        uint64_t head = 0;
        const std::size_t n = std::min<std::size_t>(8, entry.key.size());
        // The first byte goes to the top of the integer, so integer order equals byte order: "ab"
        // becomes 0x6162000000000000. The cast to unsigned char keeps bytes from 0x80 up from
        // spreading their sign over the rest.
        for (std::size_t i = 0; i < n; ++i)
            head |= static_cast<uint64_t>(static_cast<unsigned char>(entry.key[i])) << (56 - 8 * i);
        entry.head = head;
    }
}

// The result points into bag.items, so it holds only as long as that vector is neither changed nor
// destroyed. The sort keys are local and end with the call.
std::vector<const network::CharacterInventoryItem*> sortBagItems(std::size_t tab,
                                                                  const network::CharacterInventoryBag& bag)
{
    // Every key in one buffer: one allocation for the bag, not one or two per item.
    std::string keys;
    std::size_t names = 0;
    for (const network::CharacterInventoryItem& item : bag.items)
        names += item.name.size();
    // An estimate, not a limit: names with many separate digit runs need more, and the string then
    // grows.
    keys.reserve(names + 4 * bag.items.size());
    // End offsets are kept instead of views, because a growing buffer may move and leave earlier
    // views dangling. The views are made below, once the last key is in.
    std::vector<std::size_t> ends;
    ends.reserve(bag.items.size());
    std::string folded;
    for (const network::CharacterInventoryItem& item : bag.items) {
        appendBagSortKey(keys, folded, item.name);
        ends.push_back(keys.size());
    }
    std::vector<BagSortEntry> entries;
    entries.reserve(bag.items.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < bag.items.size(); ++i) {
        entries.push_back({std::string_view(keys).substr(start, ends[i] - start), &bag.items[i]});
        start = ends[i];
    }
    prepareBagSortEntries(entries);
    // Entries that compare equal keep the order they have in the bag.
    std::stable_sort(entries.begin(), entries.end(),
                     [tab](const BagSortEntry& a, const BagSortEntry& b) { return bagTabLess(tab, a, b); });
    std::vector<const network::CharacterInventoryItem*> items;
    items.reserve(entries.size());
    for (const BagSortEntry& entry : entries)
        items.push_back(entry.item);
    return items;
}

// Gives for instance "props:1010:55". The new-item marks are stored and looked up under this
// string, so every place that touches them has to build it here.
std::string InventoryDialog::inventoryItemKey(const std::string& bagType, const network::CharacterInventoryItem& item)
{
    return bagType + ":" + std::to_string(item.templateId) + ":" + std::to_string(item.id);
}

// Runs once: later calls find the pool filled and return. The views are made empty, and
// updateVisibleSlots gives them their place and content.
void InventoryDialog::buildSlotPool()
{
    if (_list == nullptr || !_slots.empty())
        return;
    const Vec2 centre(47, 47);
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    // Sized before the loop, so the references taken to its elements stay valid while the views
    // are built.
    _slots.resize(kSlotPoolSize);
    // The pool cascades once, when whole, not once for each slot and each of its layers.
    ui::DeferredCascade once(_list);
    for (int k = 0; k < kSlotPoolSize; ++k) {
        SlotView& slot = _slots[k];
        slot.widget = cocos2d::ui::Layout::create();
        slot.widget->setContentSize(cocos2d::Size(94, 94));
        slot.widget->setAnchorPoint(Vec2(0.5f, 0.5f));
        // A touch that starts on a slot must still reach the nodes beneath it.
        slot.widget->setSwallowTouches(false);
        _list->getInnerContainer()->addChild(slot.widget);
        const ui::DeferredCascade layers(slot.widget, once);
        slot.plate = cocos2d::Sprite::create();
        slot.plate->setPosition(centre);
        slot.widget->addChild(slot.plate, 0);
        slot.visual = ui::CollectionSlotVisual::create(94, loader);
        // The visual may fail to be created; the slot then works without it, which is why each
        // later use checks for null.
        if (slot.visual) {
            slot.visual->setPosition(centre);
            slot.widget->addChild(slot.visual, 1);
        }
        slot.selection = cocos2d::Sprite::create();
        slot.selection->setPosition(centre);
        slot.widget->addChild(slot.selection, 5);
        slot.worn = cocos2d::Sprite::create();
        slot.worn->setPosition(76, 36.66f);
        slot.widget->addChild(slot.worn, 6);
        slot.newMark = cocos2d::Sprite::create();
        slot.newMark->setPosition(70, 78.96f);
        slot.widget->addChild(slot.newMark, 8);
        slot.widget->addTouchEventListener([this, k](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            // Looked up at touch time through the slot number, since scrolling binds the same view
            // to other items. The range check covers an index left from a longer list.
            const std::size_t index = _slots[k].itemIndex;
            if (index >= _visible.size())
                return;
            audio::AudioService::instance().playUiClick();
            selectItem(index);
        });
    }
}

// Lays six rows of four views over the rows in view, starting at the first one that shows. Without
// force it does nothing while that row stays the same; pass force when the items or the tab have
// changed, as the cells may then hold something else under the same numbers.
void InventoryDialog::updateVisibleSlots(bool force)
{
    if (_list == nullptr || _slots.empty())
        return;
    cocos2d::Node* inner = _list->getInnerContainer();
    // The distance scrolled from the top. With a view 500 high and content of 1000, the container
    // sits at -500 at the top; at -200 the distance is 300, which makes row 2 the first. Pulling
    // past the top gives a negative value, held at 0.
    const float d = std::max(0.0f, inner->getPositionY() - (_list->getContentSize().height - _innerHeight));
    // The outer max matters for an empty grid, where _rowCount - 1 is negative.
    const int r = std::max(0, std::min(_rowCount - 1, static_cast<int>(d / 102.0f)));
    if (!force && r == _firstVisibleRow)
        return;
    _firstVisibleRow = r;
    for (int row = r; row < r + 6; ++row) {
        // Each row keeps its views while it stays in range. When the first row goes from 2 to 3,
        // rows 3 to 7 keep theirs and row 8 takes over ring 2, which row 2 has just left, so only
        // four slots are bound again.
        const int ring = row % 6;
        for (int c = 0; c < 4; ++c) {
            SlotView& slot = _slots[ring * 4 + c];
            // In 64 bits: a capacity near the int limit has rows whose last cells lie past it.
            const int64_t cell = static_cast<int64_t>(row) * 4 + c;
            slot.widget->setScale(1.0f);
            // Positions are slot centres, and y counts down from the top of the content. The step
            // of 102 leaves a gap of 8 between views 94 wide.
            slot.widget->setPosition(Vec2(53 + 102.0f * c, _innerHeight - 4 - 47 - 102.0f * row));
            if (force || slot.boundCell != cell)
                bindSlot(slot, cell);
        }
    }
}

// Has three outcomes: a cell past the capacity is hidden, a cell without an item shows just the
// plate, and the rest show their item. The view still carries the state of its last cell, so every
// layer has to be set or reset here.
void InventoryDialog::bindSlot(SlotView& slot, int64_t cell)
{
    slot.boundCell = cell;
    const bool shown = cell >= 0 && cell < _cellCount;
    slot.widget->setVisible(shown);
    if (!shown) {
        slot.itemIndex = kNoItem;
        slot.widget->setTouchEnabled(false);
        return;
    }
    const bool hasItem = static_cast<std::size_t>(cell) < _visible.size();
    slot.itemIndex = hasItem ? static_cast<std::size_t>(cell) : kNoItem;
    slot.widget->setTouchEnabled(hasItem);
    const bool gemTab = _activeTab == 4;
    // Gems lie on top of a plate; in the other tabs the plate stands only for an empty cell.
    slot.plate->setVisible(gemTab || !hasItem);
    if (gemTab)
        setSpriteTexture(slot.plate, loadTexture("/assets/imgs/img12001.bin"), 84);
    if (slot.visual)
        slot.visual->setVisible(hasItem);
    // The bob may be stopped halfway, so the mark is put back to its base height; otherwise the
    // offset would stay and the next bob would start from it.
    slot.newMark->stopAllActions();
    slot.newMark->setPosition(70, 78.96f);
    slot.newMark->setVisible(false);
    slot.worn->setVisible(false);
    slot.selection->setVisible(false);
    if (!hasItem) {
        setSpriteTexture(slot.plate, loadTexture(gemTab ? "/assets/imgs/img12001.bin" : "/assets/imgs/img5718.bin"), 84);
        return;
    }
    const network::CharacterInventoryItem& item = *_visible[cell];
    const network::CharacterInventoryBag* bag = activeBag();
    const std::string bagType = bag ? bag->type : std::string(Tabs[_activeTab].bagType);
    // The treasure tab mixes equipment with materials. Only the equipment can carry the worn mark,
    // and only the rest show a quantity.
    const bool treasurePiece = _activeTab == 2 && isTreasureEquipment(item);
    const bool equipmentLike = _activeTab == 1 || treasurePiece;
    // An item is new if either this dialog's own keys or the player data store says so. The empty
    // test avoids building a key string when there are no marks.
    const bool isNew = (!_newKeys.empty() && _newKeys.count(inventoryItemKey(bagType, item)) > 0) ||
                       store::PlayerDataStore::instance().isInventoryItemNew(bagType, item);
    if (equipmentLike && item.petId != 0)
        setSpriteTexture(slot.worn, loadTexture("/assets/imgs/img6517.bin"), 26);
    ui::CollectionSlotData data = ui::collectionSlotData(item);
    data.iconPath = iconPath(item);
    if (!equipmentLike) {
        // A fragment with 12 owned and 30 required reads "12/30"; with no known requirement it
        // reads just "12".
        data.quantityText = std::to_string(std::max(0, item.quantity));
        if (item.type == kItemTypeEquipmentFragment) {
            const int32_t required = equipmentFragmentRequiredQuantity(item.detail);
            if (required > 0)
                data.quantityText += "/" + std::to_string(required);
        }
    }
    if (slot.visual)
        slot.visual->setData(std::move(data));
    setSpriteTexture(slot.selection, loadTexture(gemTab ? "/assets/imgs/img12002.bin" : "/assets/imgs/img8101.bin"),
                     96);
    // Has to follow setSpriteTexture, which has just made the sprite visible whether the item is
    // selected or not.
    slot.selection->setVisible(slot.selection->getTexture() != nullptr && static_cast<std::size_t>(cell) == _selectedIndex);
    if (isNew) {
        setSpriteTexture(slot.newMark, loadTexture("/assets/imgs/img8102.bin"), 48);
        // Visible here means that the texture was loaded; without it there is nothing to animate.
        if (slot.newMark->isVisible()) {
            // The two moves cancel out, so the endless repeat does not drift away from the base
            // height.
            auto* up = cocos2d::EaseSineInOut::create(cocos2d::MoveBy::create(0.48f, Vec2(0, 4)));
            auto* down = cocos2d::EaseSineInOut::create(cocos2d::MoveBy::create(0.48f, Vec2(0, -4)));
            auto* bob = cocos2d::RepeatForever::create(cocos2d::Sequence::create(up, down, nullptr));
            bob->setTag(kNewMarkTag);
            slot.newMark->runAction(bob);
        }
    }
}

// Selecting an item also counts as seeing it, so its mark is cleared in both places that bindSlot
// asks; if one were left, the mark would return at the next binding. The pooled views are then
// adjusted directly, without binding them again.
void InventoryDialog::selectItem(std::size_t index)
{
    if (index >= _visible.size())
        return;
    if (const network::CharacterInventoryBag* bag = activeBag()) {
        _newKeys.erase(inventoryItemKey(bag->type, *_visible[index]));
        store::PlayerDataStore::instance().markInventoryItemSeen(bag->type, *_visible[index]);
    }
    _selectedIndex = index;
    for (SlotView& slot : _slots) {
        slot.selection->setVisible(slot.selection->getTexture() != nullptr && slot.itemIndex == index);
        if (slot.itemIndex == index) {
            slot.newMark->stopAllActions();
            slot.newMark->setVisible(false);
        }
    }
    renderDetail();
}

// Adds a mark for each item that is absent from the previous profile or has grown in quantity:
// going from 3 to 5 marks it, going from 5 to 3 does not. Marks from earlier calls stay until the
// item is selected or gone.
void InventoryDialog::trackNewInventoryItems(const network::CharacterProfile& previous,
                                             const network::CharacterProfile& next)
{
    // Without an earlier profile of the same account there is nothing to compare with, and
    // everything owned would count as new.
    if (previous.accountId <= 0 || previous.accountId != next.accountId) {
        _newKeys.clear();
        return;
    }
    std::map<std::string, int32_t> quantities;
    for (const network::CharacterInventoryBag& bag : previous.inventories)
        for (const network::CharacterInventoryItem& item : bag.items)
            quantities[inventoryItemKey(bag.type, item)] = item.quantity;
    std::set<std::string> present;
    for (const network::CharacterInventoryBag& bag : next.inventories) {
        for (const network::CharacterInventoryItem& item : bag.items) {
            const std::string key = inventoryItemKey(bag.type, item);
            present.insert(key);
            const auto old = quantities.find(key);
            if (old == quantities.end() || old->second < item.quantity)
                _newKeys.insert(key);
        }
    }
    // Drops the marks of items that are no longer owned. erase returns the following element, so
    // the iterator moves on in both cases.
    for (auto it = _newKeys.begin(); it != _newKeys.end();)
        it = present.count(*it) ? std::next(it) : _newKeys.erase(it);
}

} // namespace qarn::inventory
