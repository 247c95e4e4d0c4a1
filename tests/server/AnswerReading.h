#pragma once
// Readers of the gateway's JSON answers for the server fixtures: a missing or mistyped member reads
// as a value no answer holds, so a comparison with it fails and shows where.
#include "StandInServerCalls.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include <cstdint>
#include <string>

namespace qarn::test {

// The text parsed as it is; a failed parse leaves a document that holds no member.
inline rapidjson::Document parsed(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

// The error code of an answer's body ("" when it holds none).
inline std::string codeOf(const std::string& body)
{
    const rapidjson::Document doc = parsed(body);
    return doc.IsObject() && doc.HasMember("code") && doc["code"].IsString() ? doc["code"].GetString() : "";
}
inline std::string codeOf(const GatewayAnswer& answer) { return codeOf(answer.body); }

class AnswerReadingTest : public ::testing::Test {
protected:
    // The answer parsed; a failed parse shows as a test failure.
    static rapidjson::Document json(const GatewayAnswer& answer)
    {
        rapidjson::Document doc;
        doc.Parse(answer.body.c_str());
        EXPECT_FALSE(doc.HasParseError()) << answer.body;
        return doc;
    }
    static std::string text(const rapidjson::Value& root, const char* pointer)
    {
        const rapidjson::Value* v = rapidjson::Pointer(pointer).Get(root);
        return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "<none>";
    }
    static int64_t integer(const rapidjson::Value& root, const char* pointer)
    {
        const rapidjson::Value* v = rapidjson::Pointer(pointer).Get(root);
        return v && v->IsInt64() ? v->GetInt64() : -999;
    }
    static bool flag(const rapidjson::Value& root, const char* pointer)
    {
        const rapidjson::Value* v = rapidjson::Pointer(pointer).Get(root);
        EXPECT_TRUE(v && v->IsBool()) << pointer;
        return v && v->IsBool() && v->GetBool();
    }
};

} // namespace qarn::test
