#include "assets/SignedManifest.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/xed25519.h>
#include <rapidjson/document.h>

#include <cstring>

#include "CompiledKeyMaterial.h"
#include "assets/Sha256.h"

namespace qarn::assets {

namespace {
constexpr char kContext[] = "QARN-MANIFEST-V1"; // followed by its zero byte in the signed message

bool setError(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

const rapidjson::Value* stringMember(const rapidjson::Value& doc, const char* key)
{
    auto it = doc.FindMember(key);
    return it != doc.MemberEnd() && it->value.IsString() ? &it->value : nullptr;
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
        CryptoPP::StringSource(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(decoded)));
        std::string again;
        CryptoPP::StringSource(decoded, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(again), false));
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
    if (!envelope.empty())
        doc.Parse(envelope.data(), envelope.size());
    const char* malformed = "Signed manifest envelope is malformed.";
    if (envelope.empty() || doc.HasParseError() || !doc.IsObject())
        return setError(error, malformed);
    auto schema = doc.FindMember("schemaVersion");
    if (schema == doc.MemberEnd() || !schema->value.IsInt() || schema->value.GetInt() != 1)
        return setError(error, malformed);
    const rapidjson::Value* algorithm = stringMember(doc, "algorithm");
    if (!algorithm || std::string(algorithm->GetString(), algorithm->GetStringLength()) != "Ed25519")
        return setError(error, malformed);
    const rapidjson::Value* keyId = stringMember(doc, "keyId");
    const rapidjson::Value* payloadText = stringMember(doc, "payload");
    const rapidjson::Value* signatureText = stringMember(doc, "signature");
    if (!keyId || !payloadText || !signatureText)
        return setError(error, malformed);

    const std::string trusted = sha256Hex(publicKey.data(), publicKey.size()).substr(0, 16);
    if (!digestTextsEqual(trusted, std::string(keyId->GetString(), keyId->GetStringLength())))
        return setError(error, "Signed manifest key id is not trusted.");

    std::vector<uint8_t> body;
    std::vector<uint8_t> signature;
    if (!decodeCanonicalBase64(std::string(payloadText->GetString(), payloadText->GetStringLength()), &body) ||
        !decodeCanonicalBase64(std::string(signatureText->GetString(), signatureText->GetStringLength()), &signature) ||
        signature.size() != 64)
        return setError(error, "Signed manifest base64 payload or signature is invalid.");

    std::vector<uint8_t> message(kContext, kContext + sizeof kContext);
    message.insert(message.end(), body.begin(), body.end());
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
