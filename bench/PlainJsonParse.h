#pragma once
// The bare side of the reader benchmarks: rapidjson's own parse of the text, with no checks of
// encoding or depth and no reader after it.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <stdexcept>
#include <string>

namespace qarn::bench {

inline void plainJsonParse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (!document.IsObject())
        throw std::runtime_error("the fixture does not parse");
    benchmark::DoNotOptimize(document.MemberCount());
}

} // namespace qarn::bench
