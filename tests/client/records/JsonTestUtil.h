// Parses JSON fixtures for the reader tests; a fixture that does not parse fails the test loudly.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace qarn::network::testing {

inline rapidjson::Document parseJson(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    EXPECT_FALSE(document.HasParseError()) << "fixture does not parse: " << text;
    return document;
}

} // namespace qarn::network::testing
