#include "records/RewardRecords.h"

namespace qarn::network {

bool parsePetAcquisitionReward(const JsonValue& value, BallMachinePetReward* out)
{
    if (out == nullptr || !value.IsObject())
        return false;
    BallMachinePetReward reward;
    reward.instanceId = getInt64(value, "instanceId", 0);
    reward.petTemplateId = getInt32(value, "petTemplateId", 0);
    reward.name = getString(value, "name");
    reward.rank = getString(value, "rank");
    reward.rankId = getInt32(value, "rankId", 0);
    reward.classId = getInt32(value, "classId", 0);
    reward.assetUrl = getString(value, "assetUrl");
    reward.iconAsset = getString(value, "iconAsset");
    reward.quote = getString(value, "quote");
    // The grant is new unless the server says otherwise; a flag of another type says "not new".
    reward.isNew = findMember(value, "isNew") == nullptr || getBool(value, "isNew", false);
    if (reward.instanceId <= 0 || reward.petTemplateId <= 0)
        return false;
    *out = std::move(reward);
    return true;
}

} // namespace qarn::network
