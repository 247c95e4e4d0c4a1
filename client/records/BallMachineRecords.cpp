/*
 * Reads the ball machine's counters and the reply to a draw. parseBallMachineSpinResult parses the
 * body, has parseBallMachineState read "state", insists on a "rewards" array, and only then fills
 * in the rest. It writes straight into the caller's result and appends to its lists, so pass a
 * fresh one for each reply.
 */
#include "records/BallMachineRecords.h"

#include <algorithm>
#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "records/CharacterProfileReader.h"

namespace qarn::network {

namespace vi = localization::vi;

bool parseBallMachineState(const JsonValue& value, BallMachineState* out)
{
    if (out == nullptr || !value.IsObject())
        return false;
    BallMachineState state;
    state.basicTotalSpins = getInt32(value, "basicTotalSpins", 0);
    state.premiumTotalSpins = getInt32(value, "premiumTotalSpins", 0);
    state.premiumSpinsSinceLastS = getInt32(value, "premiumSpinsSinceLastS", 0);
    state.legendTotalSpins = getInt32(value, "legendTotalSpins", 0);
    state.legendSpinsSinceLastSss = getInt32(value, "legendSpinsSinceLastSss", 0);
    // The fallback covers a missing count and max a bad one: no member gives 10, while a sent 0 or
    // -3 gives 1.
    state.premiumPityCount = std::max<int32_t>(1, getInt32(value, "premiumPityCount", 10));
    state.legendPityCount = std::max<int32_t>(1, getInt32(value, "legendPityCount", 10));
    state.premiumFirstBonusConsumed = getBool(value, "premiumFirstBonusConsumed", false);
    state.premiumFreeSecondsRemaining = std::max<int64_t>(0, getInt64(value, "premiumFreeSecondsRemaining", 0));
    *out = state;
    return true;
}

bool parseBallMachineSpinResult(const std::string& body, BallMachineSpinResult* out, ApiError* error)
{
    if (out == nullptr)
        return false;
    // Sets the localized message if the caller wants one and returns false, so each refusal below
    // is a single return. Other fields of the error stay as they were.
    auto fail = [error](std::size_t text) {
        if (error != nullptr)
            error->message = localization::localVi[text];
        return false;
    };
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject())
        return fail(vi::kBallMachineSpinInvalid);
    const JsonValue* state = findMember(document, "state");
    if (state == nullptr || !parseBallMachineState(*state, &out->state))
        return fail(vi::kBallMachineSpinInvalid);
    const JsonValue* rewards = findArray(document, "rewards");
    if (rewards == nullptr)
        return fail(vi::kBallMachineSpinInvalid);

    out->machineId = getString(document, "machineId");
    out->count = getInt32(document, "count", 0);
    out->usedFreeSpin = getBool(document, "usedFreeSpin", false);
    for (const auto& element : rewards->GetArray()) {
        BallMachinePetReward pet;
        // An unreadable pet is skipped without a message; it matters only if no pet is left at the
        // end.
        if (parsePetAcquisitionReward(element, &pet))
            out->rewards.push_back(std::move(pet));
    }
    if (const JsonValue* bonus = findArray(document, "bonusRewards")) {
        for (const auto& element : bonus->GetArray()) {
            if (!element.IsObject())
                continue;
            BallMachineItemReward item;
            item.itemTemplateId = getInt32(element, "itemTemplateId", 0);
            item.name = getString(element, "name");
            item.iconAsset = getString(element, "iconAsset");
            item.quantity = getInt32(element, "quantity", 0);
            // Bonus items without a positive quantity are left out, and losing all of them does
            // not fail the draw.
            if (item.quantity > 0)
                out->bonusRewards.push_back(std::move(item));
        }
    }
    if (const JsonValue* character = findObject(document, "character")) {
        // The reader's own text is dropped on purpose of this local: a bad profile must not turn a
        // granted draw into an error.
        std::string readerText;
        out->hasCharacter = parseCharacterProfile(*character, serializeJsonValue(*character), &out->character,
                                                  &readerText, false, false);
    }
    // Tested last, so the bonus items and the character are already in the result when this fails.
    // An empty "rewards" array passes the earlier check and ends here, with a different text from
    // a malformed reply.
    if (out->rewards.empty())
        return fail(vi::kBallMachineNoPet);
    return true;
}

} // namespace qarn::network
