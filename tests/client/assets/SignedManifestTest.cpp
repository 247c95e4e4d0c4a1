/*
 * Checks SignedManifest against envelopes made by the signing tool and against hand-built ones
 * with chosen fields altered. The tests share one key pair; signatureOver gets genuine signatures
 * from the tool, envelopeWith places them in JSON, and verify reduces the outcome to "ok" or the
 * error text, so cases fit in tables. Later tests sign or alter raw bytes directly to pin down the
 * context prefix, the range of the signature scalar and the strict base64 form.
 */
#include <gtest/gtest.h>

#include <cryptopp/osrng.h>
#include <cryptopp/xed25519.h>

#include "KeyFile.h"
#include "ManifestWriter.h"
#include "ToolCrypto.h"
#include "assets/SignedManifest.h"

using qarn::assets::SignedManifest;

namespace {
const qarn::tools::KeyFile& keys()
{
    // Generated on first use and kept for the whole process. Key ids, signatures and the public
    // key used for checking come from separate calls, so a new pair per call would make them
    // disagree.
    static const qarn::tools::KeyFile k = qarn::tools::KeyFile::generate();
    return k;
}

std::string envelopeWith(const std::string& schema, const std::string& algorithm, const std::string& keyId,
                         const std::string& payload, const std::string& signature)
{
    // `schema` goes in without quotes, so a caller can pass 1, 1.0 or a quoted "1" and control the
    // JSON type. The other values are quoted but not escaped, which lets a caller place a JSON
    // escape such as \n inside the payload.
    return "{\"schemaVersion\":" + schema + ",\"algorithm\":\"" + algorithm + "\",\"keyId\":\"" + keyId +
        "\",\"payload\":\"" + payload + "\",\"signature\":\"" + signature + "\"}";
}

std::string b64(const std::string& s)
{
    return qarn::tools::base64Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

std::string signatureOver(const std::string& message)
{
    // Signs through the tool and takes the signature back out of its envelope.
    const std::string env = qarn::tools::signManifestEnvelope(message, keys());
    // 13 is the length of the searched text, from its opening quote to the quote that starts the
    // value. Base64 contains no quote, so the next one ends the signature. This depends on the
    // tool writing no space after the colon.
    const size_t at = env.find("\"signature\":\"") + 13;
    return env.substr(at, env.find('"', at) - at);
}

std::string verify(const std::string& envelope, std::string* payload = nullptr)
{
    // A marker value: after a refusal the output must still hold it, which shows that a failed
    // check hands no payload to the caller.
    std::string out = "kept";
    std::string error;
    const bool ok = SignedManifest::verifyAndExtract(envelope, keys().manifestPublicKey, &out, &error);
    if (payload)
        *payload = out;
    if (!ok) {
        EXPECT_EQ(out, "kept");
    }
    return ok ? "ok" : error;
}
} // namespace

TEST(SignedManifest, ToolEnvelopeVerifies)
{
    const std::string manifest = "{\"version\":\"r1\",\"assets\":[]}";
    std::string payload;
    EXPECT_EQ(verify(qarn::tools::signManifestEnvelope(manifest, keys()), &payload), "ok");
    EXPECT_EQ(payload, manifest);

    std::string out, error;
    // The envelope is correctly signed, but by a different key than the one it is checked against.
    // The expected text shows that this is reported as a key id mismatch and not as a bad
    // signature.
    auto other = qarn::tools::KeyFile::generate();
    EXPECT_FALSE(SignedManifest::verifyAndExtract(qarn::tools::signManifestEnvelope(manifest, keys()),
                                                  other.manifestPublicKey, &out, &error));
    EXPECT_EQ(error, "Signed manifest key id is not trusted.");
    // "{}" is also a malformed envelope, so the expected text fixes the order: the null output is
    // reported ahead of any envelope error.
    EXPECT_FALSE(SignedManifest::verifyAndExtract("{}", keys().manifestPublicKey, nullptr, &error));
    EXPECT_EQ(error, "Signed manifest payload output is null.");
}

TEST(SignedManifest, FailureTable)
{
    const std::string manifest = "{\"version\":\"r1\",\"assets\":[]}";
    const std::string id = qarn::tools::manifestKeyId(keys());
    const std::string sig = signatureOver(manifest);
    const std::string body = b64(manifest);
    // Used in the one row of the table that must succeed: the key id is matched without regard to
    // letter case.
    std::string upperId = id;
    for (char& c : upperId)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string changed = manifest;
    // Turns the 'e' of "version" (0x65) into 'd' (0x64). The text remains valid JSON and encodes
    // to valid base64, so only the signature check can refuse it.
    changed[3] ^= 1;
    // "ab" encodes to "YWI="; dropping the last character leaves "YWI", whose length is not a
    // multiple of four.
    std::string bodyNoPad = b64("ab");
    bodyNoPad.pop_back();

    const char* malformed = "Signed manifest envelope is malformed.";
    const char* base64 = "Signed manifest base64 payload or signature is invalid.";
    // Rows follow the kinds of refusal: envelope shape and field types, key id, base64, then
    // signature. Version 1.0 is refused although it equals 1 as a number. The "\\n" row reaches
    // the decoder as a real newline once the JSON is parsed. Signatures of 63 and 65 bytes are
    // well-formed base64 but not the 64 bytes Ed25519 needs, and share the base64 error text.
    const std::pair<std::string, std::string> cases[] = {
        {envelopeWith("1", "Ed25519", upperId, body, sig), "ok"},
        {"", malformed},
        {"[1]", malformed},
        {"{\"schemaVersion\":1", malformed},
        {envelopeWith("1.0", "Ed25519", id, body, sig), malformed},
        {envelopeWith("2", "Ed25519", id, body, sig), malformed},
        {envelopeWith("\"1\"", "Ed25519", id, body, sig), malformed},
        {envelopeWith("1", "ed25519", id, body, sig), malformed},
        {"{\"schemaVersion\":1,\"algorithm\":\"Ed25519\",\"keyId\":\"" + id + "\",\"payload\":\"" + body + "\"}",
         malformed},
        {"{\"schemaVersion\":1,\"algorithm\":\"Ed25519\",\"keyId\":7,\"payload\":\"" + body + "\",\"signature\":\"" +
             sig + "\"}",
         malformed},
        {envelopeWith("1", "Ed25519", id.substr(0, 15), body, sig), "Signed manifest key id is not trusted."},
        {envelopeWith("1", "Ed25519", id + "0", body, sig), "Signed manifest key id is not trusted."},
        {envelopeWith("1", "Ed25519", id, body.substr(0, 8) + "\\n" + body.substr(8), sig), base64},
        {envelopeWith("1", "Ed25519", id, bodyNoPad, sig), base64},
        {envelopeWith("1", "Ed25519", id, body, b64(std::string(63, 'x'))), base64},
        {envelopeWith("1", "Ed25519", id, body, b64(std::string(65, 'x'))), base64},
        {envelopeWith("1", "Ed25519", id, b64(changed), sig), "Manifest Ed25519 signature is invalid."},
    };
    for (const auto& [envelope, want] : cases)
        EXPECT_EQ(verify(envelope), want) << envelope;
}

TEST(SignedManifest, ContextZeroByteIsPartOfTheMessage)
{
    const std::string id = qarn::tools::manifestKeyId(keys());
    // An empty payload verifies against a signature over the 17 context bytes alone.
    std::string payload = "kept";
    EXPECT_EQ(verify(envelopeWith("1", "Ed25519", id, "", signatureOver("")), &payload), "ok");
    // verify starts its output at "kept", so an empty string here proves that success wrote the
    // empty payload and did not just leave the output alone.
    EXPECT_EQ(payload, "");

    // A signature over "QARN-MANIFEST-V1" + text without the zero byte must not verify.
    CryptoPP::ed25519::Signer signer(keys().manifestPrivateKey.data());
    // Ed25519 signatures are deterministic; the generator is passed because the SignMessage
    // interface takes one.
    CryptoPP::AutoSeededRandomPool rng;
    const std::string text = "{}";
    const std::string message = "QARN-MANIFEST-V1" + text;
    // SignMessage writes straight into this buffer, so it must already have the full 64 bytes.
    std::string signature(64, '\0');
    signer.SignMessage(rng, reinterpret_cast<const uint8_t*>(message.data()), message.size(),
                       reinterpret_cast<uint8_t*>(signature.data()));
    EXPECT_EQ(verify(envelopeWith("1", "Ed25519", id, b64(text), b64(signature))),
              "Manifest Ed25519 signature is invalid.");
}

// S + L is the same scalar modulo the group order; only the canonical S < L may verify, so a
// payload has no second valid envelope.
TEST(SignedManifest, NonCanonicalSignatureScalarIsRefused)
{
    // The group order L, least significant byte first, as Ed25519 stores scalars. The final 0x10
    // is the 2^252 bit.
    const uint8_t order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                               0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
    const std::string id = qarn::tools::manifestKeyId(keys());
    const std::string manifest = "{\"version\":\"r1\",\"assets\":[]}";
    std::vector<uint8_t> signature;
    ASSERT_TRUE(SignedManifest::decodeCanonicalBase64(signatureOver(manifest), &signature));
    ASSERT_EQ(signature.size(), 64u);
    auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    // Baseline for the cases below: the decoded and re-encoded signature still verifies, so a
    // later refusal can only come from the changed scalar.
    ASSERT_EQ(verify(envelopeWith("1", "Ed25519", id, b64(manifest), b64(text(signature)))), "ok");

    std::vector<uint8_t> shifted = signature;
    unsigned carry = 0;
    for (size_t i = 0; i < 32; ++i) {
        // A signature is 32 bytes of R followed by 32 bytes of S, hence the offset. The addition
        // runs from the low byte up: 0x20 + 0xed gives 0x10d, which stores 0x0d and carries 1.
        const unsigned sum = shifted[32 + i] + order[i] + carry;
        shifted[32 + i] = static_cast<uint8_t>(sum);
        carry = sum >> 8;
    }
    ASSERT_EQ(carry, 0u); // S < L < 2^253, so S + L still fits
    EXPECT_EQ(verify(envelopeWith("1", "Ed25519", id, b64(manifest), b64(text(shifted)))),
              "Manifest Ed25519 signature is invalid.");

    // S = L exactly, and the largest 32-byte value, are refused before any curve work.
    std::vector<uint8_t> atOrder = signature;
    // The boundary case: S = L is zero modulo the order, so a check written as S <= L would let it
    // through.
    std::copy(order, order + 32, atOrder.begin() + 32);
    std::vector<uint8_t> allOnes = signature;
    std::fill(allOnes.begin() + 32, allOnes.end(), 0xff);
    for (const auto& bad : {atOrder, allOnes})
        EXPECT_EQ(verify(envelopeWith("1", "Ed25519", id, b64(manifest), b64(text(bad)))),
                  "Manifest Ed25519 signature is invalid.");
}

TEST(SignedManifest, CanonicalBase64Table)
{
    // Covers no input, both padding lengths and a full group. "+/+/" uses the two non-alphanumeric
    // characters of the standard alphabet and yields bytes above 0x7f.
    const std::pair<const char*, const char*> accepted[] = {
        {"", ""}, {"YQ==", "a"}, {"YWI=", "ab"}, {"YWJj", "abc"}, {"+/+/", "\xfb\xff\xbf"}};
    for (const auto& [text, want] : accepted) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(SignedManifest::decodeCanonicalBase64(text, &out)) << text;
        EXPECT_EQ(std::string(out.begin(), out.end()), want) << text;
    }
    // "YR==" and "YWJ=" have the right shape but leave non-zero unused bits: R is 010001, and only
    // its top two bits belong to the byte, so a lenient decoder would read "a" from it just as
    // from "YQ==". The rest have wrong padding, whitespace, the URL-safe alphabet, a foreign
    // character or data after padding.
    for (const char* text :
         {"YQ", "YQ=", "YQ===", "YR==", "YWJ=", "YW Jj", "YWJj\n", "YW\nJj", "-_-_", "YWJj*", "=YWJ", "YQ==YQ=="}) {
        std::vector<uint8_t> out;
        EXPECT_FALSE(SignedManifest::decodeCanonicalBase64(text, &out)) << text;
    }
}
