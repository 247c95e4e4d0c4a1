/*
 * Opens a JSON envelope and hands out its payload after an Ed25519 signature over it has been
 * checked against the public key the caller passes in. The checks run in a fixed order: JSON
 * shape, schema and algorithm, key id, Base64, range of the signature's scalar, and last the
 * signature itself. The payload output is written after the last check, so a failed call leaves it
 * as it was. The compiled key comes from separate functions, and verification does not fall back
 * to it.
 */
#include "assets/SignedManifest.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/xed25519.h>
#include <rapidjson/document.h>

#include <cstring>

#include "CompiledKeyMaterial.h"
#include "assets/ErrorOut.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "assets/Sha256.h"

namespace qarn::assets {

namespace {
constexpr char kContext[] = "QARN-MANIFEST-V1"; // followed by its zero byte in the signed message

// The order L of the Ed25519 group, little-endian.
constexpr uint8_t kGroupOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                     0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};

// RFC 8032 takes only S < L, so a payload has one valid signature; the library checks S mod L.
bool canonicalScalar(const uint8_t* s)
{
    // Index 31 holds the most significant byte, so the first difference from the top decides: a
    // top byte of 0x0f is below 0x10 and passes, 0x11 fails.
    for (int i = 31; i >= 0; --i) {
        if (s[i] != kGroupOrder[i])
            return s[i] < kGroupOrder[i];
    }
    // All 32 bytes are equal, so S is L itself, which is already out of range.
    return false;
}
} // namespace

std::array<uint8_t, 32> compiledManifestPublicKey()
{
    std::array<uint8_t, 32> key{};
    std::memcpy(key.data(), compiled::kManifestPublicKey, key.size());
    return key;
}

bool compiledManifestPublicKeyConfigured()
{
    for (uint8_t byte : compiledManifestPublicKey())
        if (byte != 0)
            return true;
    return false;
}

bool SignedManifest::decodeCanonicalBase64(const std::string& text, std::vector<uint8_t>* out)
{
    try {
        std::string decoded;
        // `true` pumps the whole text through in the constructor, and each filter owns the one
        // attached to it, so nothing is left to delete.
        CryptoPP::StringSource(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(decoded)));
        std::string again;
        CryptoPP::StringSource(decoded, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(again), false));
        // The decoder skips characters outside the alphabet, so text with spaces or line breaks
        // still decodes; this comparison is what refuses it. Empty text passes and gives an empty
        // result.
        if (again != text)
            return false;
        out->assign(decoded.begin(), decoded.end());
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

bool SignedManifest::verifyAndExtract(const std::string& envelope, const std::array<uint8_t, 32>& publicKey,
                                      std::string* payload, std::string* error)
{
    if (!payload)
        return setError(error, "Signed manifest payload output is null.");

    rapidjson::Document doc;
    const char* malformed = "Signed manifest envelope is malformed.";
    if (!json::parseText(envelope, &doc) || !doc.IsObject())
        return setError(error, malformed);
    const rapidjson::Value* schema = json::findInt32(doc, "schemaVersion");
    if (!schema || schema->GetInt() != 1)
        return setError(error, malformed);
    const rapidjson::Value* algorithm = json::findString(doc, "algorithm");
    if (!algorithm || json::textOf(*algorithm) != "Ed25519")
        return setError(error, malformed);
    const rapidjson::Value* keyId = json::findString(doc, "keyId");
    const rapidjson::Value* payloadText = json::findString(doc, "payload");
    const rapidjson::Value* signatureText = json::findString(doc, "signature");
    if (!keyId || !payloadText || !signatureText)
        return setError(error, malformed);

    // The key id is the first 16 hex digits of the key's SHA-256, that is its first 8 bytes. It
    // gives a key mismatch its own error before any signature work.
    const std::string trusted = sha256Hex(publicKey.data(), publicKey.size()).substr(0, 16);
    if (!digestTextsEqual(trusted, json::textOf(*keyId)))
        return setError(error, "Signed manifest key id is not trusted.");

    std::vector<uint8_t> body;
    std::vector<uint8_t> signature;
    if (!decodeCanonicalBase64(json::textOf(*payloadText), &body) ||
        !decodeCanonicalBase64(json::textOf(*signatureText), &signature) || signature.size() != 64)
        return setError(error, "Signed manifest base64 payload or signature is invalid.");

    // sizeof counts the terminating zero, so the signed message is 17 context bytes followed by
    // the decoded payload, not its Base64 text.
    std::vector<uint8_t> message(kContext, kContext + sizeof kContext);
    message.insert(message.end(), body.begin(), body.end());
    // Bytes 32 to 63 of the signature are S; the size check above makes this offset valid.
    if (!canonicalScalar(signature.data() + 32))
        return setError(error, "Manifest Ed25519 signature is invalid.");
    try {
        CryptoPP::ed25519::Verifier verifier(publicKey.data());
        if (!verifier.VerifyMessage(message.data(), message.size(), signature.data(), signature.size()))
            return setError(error, "Manifest Ed25519 signature is invalid.");
    } catch (const CryptoPP::Exception&) {
        return setError(error, "Manifest Ed25519 verification failed.");
    }
    payload->assign(body.begin(), body.end());
    return true;
}

} // namespace qarn::assets
