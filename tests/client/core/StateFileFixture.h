#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/LocalStateFile.h"

namespace qarn::testing {

using Bytes = std::vector<uint8_t>;

// Content bytes followed by their FNV-1a checksum.
inline Bytes withChecksum(Bytes content)
{
    core::appendChecksum(content);
    return content;
}

// A fresh data root per test, removed afterwards; the rename hook is always restored.
class StateFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qarn-state-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
    }
    void TearDown() override
    {
        core::LocalStateFile::setRenameFunction({});
        std::error_code ignored;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }

    static Bytes readBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeBytes(const std::string& path, const Bytes& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

    // Makes every rename fail, as a full disk or a crash between the steps would.
    static void failRenames()
    {
        core::LocalStateFile::setRenameFunction([](const char*, const char*) { return -1; });
    }

    std::string root;
};

} // namespace qarn::testing
