#include "RemoteFixture.h"

#include "ContentStore.h"

namespace qarn::test {
namespace {

// A store written by the content tool, served as it is by the stand-in: the client downloads it
// and hands its assets out by logical path, the secure one included.
class StoreToolFlow : public RemoteFixture { };

TEST_F(StoreToolFlow, DownloadedStoreIsServedAndMaterialized)
{
    const std::string source = base + "/source/";
    const std::string xorText = "plain package payload";
    const std::string secureText = "secure package payload";
    writeBytes(source + "imgs/img1/main.txt", reinterpret_cast<const uint8_t*>(xorText.data()), xorText.size());
    writeBytes(source + "imgs/img2/main.txt", reinterpret_cast<const uint8_t*>(secureText.data()), secureText.size());
    const std::string secure = "{\"encryption\":\"aes-256-gcm-hkdf-sha256\"}";
    writeBytes(source + "imgs/img2/asset.json", reinterpret_cast<const uint8_t*>(secure.data()), secure.size());
    tools::DownloadStoreOptions options;
    options.version = "r7";
    options.sequence = 7;
    std::string error;
    ASSERT_TRUE(tools::buildDownloadStore(source, content->dir, content->keys, options, nullptr, &error)) << error;

    ASSERT_TRUE(sync());
    EXPECT_EQ(manager->manifest().version, "r7");
    for (const auto& [path, text] : {std::pair<std::string, std::string>{"/assets/imgs/img1.bin", xorText},
                                     {"/assets/imgs/img2.bin", secureText}}) {
        assets::MaterializedAsset asset;
        ASSERT_TRUE(manager->materializeByLogicalPath(path, &asset, &error)) << path << ": " << error;
        const auto* file = asset.fileForRole("main");
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(std::string(file->bytes.begin(), file->bytes.end()), text) << path;
    }
}

} // namespace
} // namespace qarn::test
