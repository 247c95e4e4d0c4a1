// The duck incubator's mutation reply: what it accepts, and that every refusal says why (the dialog
// shows the reason; an empty one left the player with a blank error).
#include <string>

#include <gtest/gtest.h>

#include "records/ApiError.h"
#include "records/DuckIncubatorRecords.h"

namespace qarn::network {
namespace {

const std::string kCard = R"("operation":"hatch","rank":"D","coinCost":1000,"rewardItemTemplateId":10000,)"
                          R"("rewardIconId":1000011,"rewardQuantity":1)";

TEST(DuckIncubatorMutation, RefusalsSayWhy)
{
    struct Row {
        const char* name;
        std::string body;
        bool ok;
    };
    const Row rows[] = {
        {"a card and no rewards", "{" + kCard + "}", true},
        {"a card and a readable reward", "{" + kCard + R"(,"rewards":[{"templateId":1001,"quantity":2}]})", true},
        {"not an object", "[1]", false},
        {"no card returned", R"({"operation":"hatch","rewardQuantity":1})", false},
        {"a reward that is not an object", "{" + kCard + R"(,"rewards":[7]})", false},
        {"a reward without a template", "{" + kCard + R"(,"rewards":[{"quantity":2}]})", false},
        {"a reward of no quantity", "{" + kCard + R"(,"rewards":[{"templateId":1001,"quantity":0}]})", false},
        {"an unreadable character", "{" + kCard + R"(,"character":{"id":7}})", false},
    };
    for (const Row& row : rows) {
        DuckIncubatorMutationResult result;
        ApiError error;
        EXPECT_EQ(parseDuckIncubatorMutationResult(row.body, &result, &error), row.ok) << row.name;
        if (!row.ok) {
            EXPECT_FALSE(error.message.empty()) << row.name << ": a refusal without a reason";
        }
    }
}

} // namespace
} // namespace qarn::network
