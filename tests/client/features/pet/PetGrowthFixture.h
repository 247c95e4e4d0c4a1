#pragma once
// The growth tabs against the stand-in: the pet screen's fixture with every gateway request
// counted, the level-up sound playable, and a signed-in character whose rows a test shapes.
#include "PetFixture.h"

#include <memory>

#include "CountingTransport.h"
#include "GatewayFaults.h"
#include "features/pet-details/PetEnhancementPreview.h"
#include "network/GatewayTransport.h"

namespace qarn::pet {
// The screen's queue and pending notice, which tests fill to stand for replies on their way.
struct PetGrowthTestAccess {
    // Nothing is sent: the entry and the flags are set by hand, so a test can pass its own reply
    // to the dialog afterwards. Busy is set whatever inFlight says, since a queued use keeps the
    // screen busy.
    static void queueUse(PetDialog* d, const PetDialog::ExpUseRequest& request, bool inFlight)
    {
        d->expUseQueue.push_back(request);
        d->expRequestInFlight = inFlight;
        d->busy = true;
    }
};
} // namespace qarn::pet

namespace pettest {

class PetGrowthTest : public PetTest {
protected:
    static constexpr const char* kLevelUpBytes = "level-up";

    void SetUp() override
    {
        PetTest::SetUp();
        qarn::network::GatewayTransport::install(nullptr);
        // The counter keeps whatever current() returns at this moment as its inner transport, so
        // the reset above has to come first.
        transport = std::make_shared<qarn::test::CountingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        // The click and the level-up sound.
        auto& audio = qarn::audio::AudioService::instance();
        // The service is a singleton that outlives a test, so it is shut down before its source is
        // swapped and initialized again only when the source is complete.
        audio.shutdown();
        qarn::audio::AudioService::AssetSource source;
        const std::string root = _environment.dataRoot;
        source.dataRoot = [root] { return root; };
        source.initializeAssets = [](std::string*) { return true; };
        source.downloaded = [](const std::string& path, qarn::assets::MaterializedAsset* out, std::string* error) {
            std::string bytes;
            if (path == qarn::audio::AudioService::kUiClickPath)
                bytes = "click";
            else if (path == PetDialog::kLevelUpSound)
                bytes = kLevelUpBytes;
            else {
                *error = "no " + path;
                return false;
            }
            // The file's key and the role's value must both be main.wav, as the role names the
            // file to play. The bytes are plain text that identifies the sound later.
            out->files["main.wav"] = qarn::assets::AssetBinFile{"main.wav", "main", "audio/wav", {bytes.begin(), bytes.end()}};
            out->roles["main"] = "main.wav";
            return true;
        };
        // Refusing each bootstrap path leaves the two sounds above as the only ones that can be
        // played.
        source.bootstrap = [](const std::string& path, qarn::assets::MaterializedAsset*, std::string* error) {
            *error = "no " + path;
            return false;
        };
        audio.setAssetSource(source);
        audio.initialize();
    }

    void TearDown() override
    {
        server().admin().releaseHeld();
        PetTest::TearDown();
        // Runs after the base teardown, so requests made while the screen goes away still pass
        // through the counter.
        qarn::network::GatewayTransport::install(transport->inner);
    }

    static qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    // Compares the bytes of the backend's voices with the level-up text; each match adds 1, so
    // clicks are left out.
    size_t levelUpSounds() const
    {
        size_t n = 0;
        for (int id : _environment.backend->voices())
            n += _environment.backend->voice(id)->bytes == kLevelUpBytes;
        return n;
    }

    // A fresh character of that level whose pets are all of `petLevel` with no experience, holding
    // `items` (template id, quantity) besides the start set; its committed profile.
    CharacterProfile signedIn(int level, int petLevel, const std::vector<std::pair<int, int>>& items = {})
    {
        qarn::test::enterWithCharacter("pg", [this](const std::function<bool()>& done) { return pump(done); });
        // These writes bypass the client, whose session profile stays old until refreshed() below
        // has run.
        qarn::test::changeSignedInCharacter([&](auto& tx, int64_t character) {
            tx.exec("UPDATE characters SET level = ?2, coins = 1000000 WHERE id = ?1", character, level);
            tx.exec("UPDATE pets SET level = ?2, exp = 0 WHERE character_id = ?1", character, petLevel);
            for (const auto& [templateId, quantity] : items)
                tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, 0)",
                        character, templateId, quantity);
        });
        return refreshed();
    }
    CharacterProfile refreshed()
    {
        bool done = false;
        // The reply is asynchronous: pump runs until the callback sets done, and only then is the
        // session's profile copied out.
        api().refreshCharacterProfile(api().session().accountId, [&](bool, const auto&, const auto&) { done = true; });
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }
    int64_t serverCount(int templateId)
    {
        int64_t n = 0;
        qarn::test::changeSignedInCharacter([&](auto& tx, int64_t character) {
            // SUM joins several rows of one template, and COALESCE makes no rows a 0, which leaves
            // -1 for a query that gave no value.
            n = tx.integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2",
                           character, templateId)
                    .value_or(-1);
        });
        return n;
    }
    int64_t serverPetValue(int64_t petId, bool exp)
    {
        int64_t n = 0;
        qarn::test::changeSignedInCharacter([&](auto& tx, int64_t) {
            n = (exp ? tx.integer("SELECT exp FROM pets WHERE id = ?1", petId)
                     : tx.integer("SELECT level FROM pets WHERE id = ?1", petId))
                    .value_or(-1);
        });
        return n;
    }
    qarn::pet::PetEnhancementPreview* overlay() const
    {
        // Looks at direct children only and gives the first match without retaining it; a test
        // that closes the overlay must hold its own reference.
        for (cocos2d::Node* child : dialog->getChildren()) {
            if (auto* found = dynamic_cast<qarn::pet::PetEnhancementPreview*>(child))
                return found;
        }
        return nullptr;
    }
    // Opens the screen on that tab for the profile.
    PetDialog* openOn(const CharacterProfile& profile, Tab tab)
    {
        // A null result lets the caller stop with ASSERT_NE before it touches the dialog.
        if (!open(profile))
            return nullptr;
        dialog->selectTab(tab);
        advance(0.05f);
        return dialog;
    }

    std::shared_ptr<qarn::test::CountingTransport> transport;
};

} // namespace pettest
