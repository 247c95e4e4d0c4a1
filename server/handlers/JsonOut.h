#pragma once
// Writing reply objects member by member (keys are literals, so they are never copied), and the
// reward lists of the activity, quest and mail replies.
#include "GameData.h"
#include "game/Profile.h"
#include "handlers/Handler.h"

#include <string>
#include <vector>

namespace qarn::server {

class JsonOut {
public:
    JsonOut(JsonValue& value, JsonAllocator& allocator)
        : _v(value)
        , _a(allocator)
    {
        if (!_v.IsObject())
            _v.SetObject();
    }
    JsonOut& i(const char* key, int64_t value)
    {
        _v.AddMember(rapidjson::StringRef(key), JsonValue(value), _a);
        return *this;
    }
    JsonOut& t(const char* key, const std::string& value)
    {
        _v.AddMember(rapidjson::StringRef(key),
                     JsonValue(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), _a), _a);
        return *this;
    }
    JsonOut& b(const char* key, bool value)
    {
        _v.AddMember(rapidjson::StringRef(key), JsonValue(value), _a);
        return *this;
    }
    JsonOut& d(const char* key, double value)
    {
        _v.AddMember(rapidjson::StringRef(key), JsonValue(value), _a);
        return *this;
    }
    // Takes the value over (it is left null).
    JsonOut& m(const char* key, JsonValue& value)
    {
        _v.AddMember(rapidjson::StringRef(key), value, _a);
        return *this;
    }
    JsonOut& m(const char* key, JsonValue&& value) { return m(key, value); }
    JsonAllocator& allocator() const { return _a; }

private:
    JsonValue& _v;
    JsonAllocator& _a;
};

inline JsonValue intArray(const std::vector<int64_t>& values, JsonAllocator& a)
{
    JsonValue out(rapidjson::kArrayType);
    for (int64_t value : values)
        out.PushBack(JsonValue(value), a);
    return out;
}

inline JsonValue intArray(const std::vector<int32_t>& values, JsonAllocator& a)
{
    JsonValue out(rapidjson::kArrayType);
    for (int32_t value : values)
        out.PushBack(JsonValue(value), a);
    return out;
}

// The rewards as the client reads them everywhere, each with its rank letter ("" for currencies).
inline JsonValue rewardList(const gamedata::GameData& data, const std::vector<gamedata::Reward>& rewards,
                            JsonAllocator& a)
{
    JsonValue list(rapidjson::kArrayType);
    for (const gamedata::Reward& reward : rewards) {
        JsonValue r;
        writeRewardObject(data, reward, r, a);
        const std::string rank =
            r.HasMember("rankId") && r["rankId"].GetInt() > 0 ? data.rankLetter(r["rankId"].GetInt()) : std::string();
        JsonOut(r, a).t("rank", rank);
        list.PushBack(r, a);
    }
    return list;
}

} // namespace qarn::server
