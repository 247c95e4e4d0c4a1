/*
 * Keeps the files on disk, the manifest description and in-memory copies of the bytes in step
 * while a test assembles its content. addPackage must come before any addPack that names the
 * package, since packs are built from the remembered bytes. publish signs the description as it
 * stands at that moment, so later additions need another publish to become visible.
 */
#pragma once
// Builds a served content folder at run time: random package files, transport packs, and the
// manifest signed with the build's key as "manifest.signed.json". Package addresses are relative
// to the manifest address ("packages/<hash>.bin", "packs/<name>.qpk").
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "KeyFile.h"
#include "ManifestWriter.h"
#include "TestPaths.h"
#include "ToolCrypto.h"
#include "TransportPackWriter.h"

namespace qarn::test {

inline std::string makeTempDir(const char* stem)
{
    // mkdtemp replaces the six X characters in place and creates the directory, so it needs this
    // writable string. On failure the function returns an empty string.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

inline std::vector<uint8_t> randomBytes(size_t size, uint32_t seed)
{
    // The output of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on every
    // platform. Each byte is the low 8 bits of one draw.
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(size);
    for (auto& b : out)
        b = static_cast<uint8_t>(rng());
    return out;
}

inline void writeBytes(const std::string& path, const uint8_t* data, size_t size)
{
    // An ofstream does not create directories, so "packages" and "packs" come into being here with
    // their first file.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

class ContentBuilder {
public:
    explicit ContentBuilder(std::string dir = makeTempDir("qarn-content"))
        : dir(std::move(dir))
    {
        std::string error;
        // A failed load does not throw and its text is dropped; keysLoaded is the only sign of it,
        // to be checked before signing.
        keysLoaded = tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error);
    }
    ~ContentBuilder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (owned)
            std::filesystem::remove_all(dir, ec);
    }
    // A copy would share the directory, and the first of the two to be destroyed would delete it
    // under the other.
    ContentBuilder(const ContentBuilder&) = delete;
    ContentBuilder& operator=(const ContentBuilder&) = delete;

    // A package of `size` random bytes; returns its position in the manifest.
    size_t addPackage(const std::string& id, const std::string& type, size_t size, uint32_t seed,
                      const std::string& encryption = "xor")
    {
        std::vector<uint8_t> bytes = randomBytes(size, seed);
        tools::ManifestSpec::Item item;
        item.id = id;
        item.type = type;
        item.logicalPath = "/assets/" + type + "/" + id + ".bin";
        // Only a label for the manifest: the bytes stay random and nothing is encrypted here.
        item.encryption = encryption;
        item.hash = tools::sha256HexText(bytes.data(), bytes.size());
        item.size = bytes.size();
        item.url = "packages/" + item.hash + ".bin";
        writeBytes(dir + "/" + item.url, bytes.data(), bytes.size());
        spec.assets.push_back(item);
        // The move comes last because the hash, the size and the file are all taken from `bytes`.
        // Reusing an id replaces the remembered bytes but still adds a second manifest item.
        packages[id] = std::move(bytes);
        return spec.assets.size() - 1;
    }

    // A transport pack of the named packages; `listHashes` false makes it a pack by type.
    tools::ManifestSpec::Pack& addPack(const std::string& name, const std::string& type,
                                       const std::vector<std::string>& ids, bool listHashes = true)
    {
        std::vector<std::vector<uint8_t>> members;
        for (const auto& id : ids)
            members.push_back(packages.at(id));
        const tools::TransportPack built = tools::TransportPack::build(members);
        tools::ManifestSpec::Pack pack;
        pack.type = type;
        pack.url = "packs/" + name + ".qpk";
        pack.hash = built.hash;
        pack.size = built.bytes.size();
        pack.assetCount = members.size();
        if (listHashes)
            pack.assetHashes = built.memberHashes;
        writeBytes(dir + "/" + pack.url, built.bytes.data(), built.bytes.size());
        packBytes[name] = built.bytes;
        spec.packs.push_back(pack);
        // Lets a test adjust the entry before publish. The reference points into a vector, so the
        // next addPack may invalidate it.
        return spec.packs.back();
    }

    std::string manifestText() const { return spec.toJson(); }
    std::string envelope() const { return tools::signManifestEnvelope(manifestText(), keys); }

    // Writes "manifest.signed.json" for the given release.
    void publish(uint64_t sequence, const std::string& version)
    {
        spec.sequence = sequence;
        spec.version = version;
        const std::string text = envelope();
        writeBytes(dir + "/manifest.signed.json", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    const tools::ManifestSpec::Item& item(size_t index) const { return spec.assets.at(index); }
    std::string path(const std::string& rel) const { return dir + "/" + rel; }
    // The request path the server sees for a relative address under the manifest endpoint.
    static std::string servedPath(const std::string& url) { return "/api/assets/" + url; }

    std::string dir;
    // True even for a directory passed in by the caller; set it to false to keep the folder after
    // destruction.
    bool owned = true;
    bool keysLoaded = false;
    tools::KeyFile keys;
    tools::ManifestSpec spec;
    std::map<std::string, std::vector<uint8_t>> packages;
    // Keyed by the plain pack name, not by the url: "p1" for "packs/p1.qpk".
    std::map<std::string, std::vector<uint8_t>> packBytes;
};

} // namespace qarn::test
