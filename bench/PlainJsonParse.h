#pragma once
// The bare side of the reader benchmarks: rapidjson's own in-place parse of a copy of the text (as
// the client's parse works in place over a copy), with no checks of encoding or depth and no reader
// after it.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <stdexcept>
#include <string>

namespace qarn::bench {

inline void plainJsonParse(const std::string& text)
{
    rapidjson::Document document;
    std::string copy = text; // in-place parsing writes into its text, and the fixture is shared
    document.ParseInsitu(copy.data());
    if (!document.IsObject())
        throw std::runtime_error("the fixture does not parse");
    benchmark::DoNotOptimize(document.MemberCount());
}

} // namespace qarn::bench
