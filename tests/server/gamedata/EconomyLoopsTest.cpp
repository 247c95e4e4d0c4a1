// No loop of buying with coins, crafting, drawing and selling may gain coins: for every coin price
// of the development data set, what the player can get back for what it buys, by the best route
// the rules allow, is worth no more than the price. A guaranteed rank is counted at the pool's
// best every time its count comes round.
#include "../DevelopmentData.h"
#include "GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace qarn::test {
namespace {

using gamedata::DrawEntry;
using gamedata::GameData;

// Coins one of an item brings back at the most.
class CoinValues {
public:
    explicit CoinValues(const GameData& data)
        : _data(data)
    {
    }

    double of(int32_t templateId, int depth = 0)
    {
        const auto known = _values.find(templateId);
        if (known != _values.end())
            return known->second;
        const gamedata::Item* item = _data.item(templateId);
        if (!item || depth > 8)
            return 0;
        double best = item->sellPrice; // item.sell
        // The equipment sale: a thousand coins a rank for a piece or a treasure.
        if ((item->itemType == 1 || item->itemType == 6) && item->rankId >= 1 && item->rankId <= 7)
            best = std::max(best, 1000.0 * item->rankId);
        if (item->use && item->use->kind == "coins")
            best = std::max(best, static_cast<double>(item->use->amount));
        if (item->use && item->use->kind == "choice")
            for (int32_t choice : item->use->choices)
                best = std::max(best, of(choice, depth + 1));
        if (item->composesInto > 0 && item->composeQuantity > 0)
            best = std::max(best, of(item->composesInto, depth + 1) / item->composeQuantity);
        // A forge tier or a ball machine paid in this item: what its draws bring, per item paid.
        for (const auto& [id, tier] : _data.forge) {
            (void)id;
            if (tier.itemTemplateId == templateId)
                best = std::max(best, perPaid(drawValue(tier.pool, tier.pityCount, depth), tier.singleCost,
                                              tier.allowsTen ? tier.tenCost : 0));
        }
        for (const auto& [id, machine] : _data.ballMachines) {
            (void)id;
            if (machine.currency == "Item" && machine.costItemTemplateId == templateId)
                best = std::max(best, perPaid(machineDrawValue(machine, depth), machine.singleCost,
                                              machine.allowsTen ? machine.tenCost : 0));
        }
        _values[templateId] = best;
        return best;
    }

    // One ball machine draw: its bonus items (the pets it draws sell for nothing).
    double machineDrawValue(const gamedata::BallMachine& machine, int depth = 0)
    {
        double value = 0;
        for (const gamedata::Reward& bonus : machine.bonusPerDraw) {
            if (bonus.rewardType == "Coin")
                value += static_cast<double>(bonus.quantity);
            else if (bonus.rewardType == "Item")
                value += of(bonus.templateId, depth + 1) * static_cast<double>(bonus.quantity);
        }
        return value;
    }

    // One draw of a pool, with every `pityCount`-th draw counted at the pool's best.
    double drawValue(const std::vector<DrawEntry>& pool, int32_t pityCount, int depth = 0)
    {
        double weighted = 0;
        double total = 0;
        double top = 0;
        for (const DrawEntry& entry : pool) {
            if (entry.weight <= 0)
                continue;
            const double value = of(entry.templateId, depth + 1);
            weighted += value * entry.weight;
            total += entry.weight;
            top = std::max(top, value);
        }
        const double mean = total > 0 ? weighted / total : 0;
        return pityCount > 0 ? ((pityCount - 1) * mean + top) / pityCount : mean;
    }

    // Per unit paid, the better of one draw and ten.
    static double perPaid(double perDraw, int64_t singleCost, int64_t tenCost)
    {
        double best = singleCost > 0 ? perDraw / static_cast<double>(singleCost) : 0;
        if (tenCost > 0)
            best = std::max(best, 10 * perDraw / static_cast<double>(tenCost));
        return best;
    }

private:
    const GameData& _data;
    std::map<int32_t, double> _values;
};

TEST(EconomyLoops, NothingBoughtWithCoinsSellsForMore)
{
    const GameData& data = developmentData();
    CoinValues values(data);
    int rows = 0;
    for (const auto& [code, shop] : data.shops) {
        for (const gamedata::ShopItem& row : shop.items) {
            if (row.coinPrice <= 0)
                continue;
            ++rows;
            const double back = values.of(row.itemTemplateId) * row.quantity;
            EXPECT_LE(back, static_cast<double>(row.coinPrice))
                << "shop " << code << " row " << row.id << ": " << row.quantity << " of " << row.itemTemplateId
                << " for " << row.coinPrice << " coins bring back " << back;
        }
    }
    EXPECT_GT(rows, 0) << "the data set sells nothing for coins";
}

TEST(EconomyLoops, NoBallMachineDrawPaidInCoinsBringsBackMore)
{
    const GameData& data = developmentData();
    CoinValues values(data);
    for (const auto& [id, machine] : data.ballMachines) {
        if (machine.currency != "Coin")
            continue;
        const double perDraw = values.machineDrawValue(machine);
        EXPECT_LE(perDraw, static_cast<double>(machine.singleCost)) << "machine " << id;
        if (machine.allowsTen && machine.tenCost > 0) {
            EXPECT_LE(10 * perDraw, static_cast<double>(machine.tenCost)) << "machine " << id;
        }
    }
}

// The values themselves, on the basic forge: a craft of its material draws a piece a thousand
// coins a rank is paid for.
TEST(EconomyLoops, TheBasicForgeMaterialIsWorthWhatItsPoolSellsFor)
{
    const GameData& data = developmentData();
    const gamedata::ForgeTier& basic = data.forge.at("basic");
    CoinValues values(data);
    double weighted = 0;
    double total = 0;
    for (const DrawEntry& entry : basic.pool) {
        const gamedata::Item* piece = data.item(entry.templateId);
        ASSERT_NE(piece, nullptr);
        weighted += std::max<double>(piece->sellPrice, 1000.0 * piece->rankId) * entry.weight;
        total += entry.weight;
    }
    ASSERT_GT(total, 0);
    EXPECT_DOUBLE_EQ(values.of(basic.itemTemplateId), weighted / total / basic.singleCost);
}

} // namespace
} // namespace qarn::test
