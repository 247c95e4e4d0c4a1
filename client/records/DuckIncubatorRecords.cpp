#include "records/DuckIncubatorRecords.h"

#include <algorithm>
#include <utility>

#include <rapidjson/document.h>

#include "assets/AssetPaths.h"
#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "records/CharacterProfileReader.h"

namespace qarn::network {

namespace vi = localization::vi;

bool parseDuckIncubatorState(const JsonValue& value, DuckIncubatorState* out)
{
    if (out == nullptr || !value.IsObject())
        return false;
    const JsonValue* ranks = findArray(value, "ranks");
    if (ranks == nullptr)
        return false;
    DuckIncubatorState state;
    state.fuseMaterialQuantity = std::max<int32_t>(1, static_cast<int32_t>(getInt64(value, "fuseMaterialQuantity", 6)));
    for (const auto& entry : ranks->GetArray()) {
        if (!entry.IsObject())
            continue;
        DuckIncubatorRule rule;
        rule.rank = getString(entry, "rank");
        rule.rankId = static_cast<int32_t>(getInt64(entry, "rankId", 0));
        rule.cardTemplateId = static_cast<int32_t>(getInt64(entry, "cardTemplateId", 0));
        rule.rewardIconId = static_cast<int32_t>(getInt64(entry, "rewardIconId", 0));
        rule.hatchCoinCost = getInt64(entry, "hatchCoinCost", 0);
        rule.fuseCoinCost = getInt64(entry, "fuseCoinCost", 0);
        rule.fuseResultCardTemplateId = static_cast<int32_t>(getInt64(entry, "fuseResultCardTemplateId", 0));
        if (!rule.rank.empty() && rule.rankId > 0 && rule.cardTemplateId > 0 && rule.rewardIconId > 0)
            state.ranks.push_back(std::move(rule));
    }
    if (state.ranks.empty())
        return false;
    *out = std::move(state);
    return true;
}

bool parseDuckIncubatorMutationResult(const std::string& bodyText, DuckIncubatorMutationResult* out, ApiError* error)
{
    if (out == nullptr)
        return false;
    auto fail = [error](const std::string& message) {
        if (error != nullptr)
            error->message = message;
        return false;
    };
    rapidjson::Document document;
    if (!json::parseText(bodyText, &document) || !document.IsObject())
        return fail(localization::localVi[vi::kDuckReplyInvalid]);
    DuckIncubatorMutationResult result;
    result.operation = getString(document, "operation");
    result.rank = getString(document, "rank");
    result.coinCost = getInt64(document, "coinCost", 0);
    result.rewardItemTemplateId = static_cast<int32_t>(getInt64(document, "rewardItemTemplateId", 0));
    result.rewardIconId = static_cast<int32_t>(getInt64(document, "rewardIconId", 0));
    result.rewardQuantity = static_cast<int32_t>(getInt64(document, "rewardQuantity", 0));
    if (const JsonValue* rewards = findArray(document, "rewards")) {
        for (const auto& entry : rewards->GetArray()) {
            // An unreadable reward refuses the reply with its reason, as every other refusal does.
            if (!entry.IsObject())
                return fail(localization::localVi[vi::kDuckReplyInvalid]);
            const auto templateId = static_cast<int32_t>(getInt64(entry, "templateId", 0));
            const int64_t quantity = getInt64(entry, "quantity", 0);
            if (templateId <= 0 || quantity <= 0)
                return fail(localization::localVi[vi::kDuckReplyInvalid]);
            AdventureBattleReward reward;
            reward.rewardType = "Item";
            reward.templateId = templateId;
            reward.quantity = quantity;
            reward.name = getString(entry, "name");
            reward.iconId = templateId;
            reward.iconPath = assets::iconAssetPath(templateId);
            result.rewards.push_back(std::move(reward));
        }
    }
    if (result.operation.empty() || result.rewardItemTemplateId <= 0 || result.rewardQuantity <= 0)
        return fail(localization::localVi[vi::kDuckNoCardReturned]);
    if (const JsonValue* character = findObject(document, "character")) {
        std::string readerText;
        result.hasCharacter = parseCharacterProfile(*character, serializeJsonValue(*character), &result.character,
                                                    &readerText, false, false);
        if (!result.hasCharacter)
            return fail(readerText.empty() ? std::string(localization::localVi[vi::kUnreadableProfile]) : readerText);
    }
    *out = std::move(result);
    return true;
}

} // namespace qarn::network
