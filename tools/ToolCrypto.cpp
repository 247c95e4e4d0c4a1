/*
 * Wraps Crypto++ and zlib in small functions over byte pointers and lengths, and normalises
 * resource paths. No state is kept between calls. Optional input goes through one helper first, so
 * a null pointer with length zero works. Library failures leave as exceptions, while the path
 * check answers through its return value.
 */
#include "ToolCrypto.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/hex.h>
#include <cryptopp/hkdf.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>
#include <zlib.h>

#include <stdexcept>

namespace qarn::tools {

namespace {
const uint8_t kNothing = 0;
// An empty vector's data() may be null, so null becomes the address of one real byte. That is
// valid only together with a length of zero.
const uint8_t* orNothing(const uint8_t* p) { return p ? p : &kNothing; }
} // namespace

std::array<uint8_t, 32> sha256Raw(const uint8_t* data, size_t size)
{
    std::array<uint8_t, 32> out{};
    CryptoPP::SHA256().CalculateDigest(out.data(), orNothing(data), size);
    return out;
}

std::string sha256HexText(const uint8_t* data, size_t size)
{
    const auto raw = sha256Raw(data, size);
    std::string hex;
    // The true argument pumps all input within the constructor, so hex is complete when the
    // statement ends. The false one selects lower case: byte 0xAB gives "ab".
    CryptoPP::StringSource(raw.data(), raw.size(), true,
                           new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), false));
    return hex;
}

std::array<uint8_t, 32> hkdfSha256(const std::array<uint8_t, 32>& inputKey, const uint8_t* salt, size_t saltLength,
                                   const uint8_t* info, size_t infoLength)
{
    std::array<uint8_t, 32> out{};
    CryptoPP::HKDF<CryptoPP::SHA256>().DeriveKey(out.data(), out.size(), inputKey.data(), inputKey.size(),
                                                 orNothing(salt), saltLength, orNothing(info), infoLength);
    return out;
}

// iv must point to 12 bytes, cipherOut to length bytes and tagOut to 16. The same key and iv must
// never seal two different messages, or GCM loses its secrecy and authenticity.
void gcmSeal(const std::array<uint8_t, 32>& key, const uint8_t* iv, const uint8_t* aad, size_t aadLength,
             const uint8_t* plain, size_t length, uint8_t* cipherOut, uint8_t* tagOut)
{
    CryptoPP::GCM<CryptoPP::AES>::Encryption gcm;
    gcm.SetKeyWithIV(key.data(), key.size(), iv, 12);
    uint8_t sink = 0;
    gcm.EncryptAndAuthenticate(length ? cipherOut : &sink, tagOut, 16, iv, 12, orNothing(aad), aadLength,
                               orNothing(plain), length);
}

void randomBytes(uint8_t* out, size_t size)
{
    CryptoPP::AutoSeededRandomPool rng;
    rng.GenerateBlock(out, size);
}

std::vector<uint8_t> gzipBytes(const uint8_t* data, size_t size)
{
    z_stream s{};
    // Adding 16 to the window size of 15 bits makes zlib write a gzip header and trailer.
    if (deflateInit2(&s, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<uint8_t> out(deflateBound(&s, size) + 64);
    s.next_in = const_cast<uint8_t*>(orNothing(data));
    s.avail_in = static_cast<uInt>(size);
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    if (status != Z_STREAM_END)
        throw std::runtime_error("gzip compression failed");
    return out;
}

std::string base64Encode(const uint8_t* data, size_t size)
{
    std::string out;
    CryptoPP::StringSource(orNothing(data), size, true,
                           new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

bool canonicalResourcePath(const std::string& path, std::string* out)
{
    if (path.empty())
        return false;
    size_t i = 0;
    while (i < path.size() && (path[i] == '/' || path[i] == '\\'))
        ++i;
    std::string result, component;
    for (; i <= path.size(); ++i) {
        // The end of the path counts as one more separator, which closes the last component.
        // "/UI\Logo.bin" gives "ui/logo.bin", while "a//b" and "a/" fail on an empty component.
        const char c = i == path.size() ? '/' : path[i];
        if (c == '\0')
            return false;
        if (c == '/' || c == '\\') {
            if (component.empty() || component == "." || component == "..")
                return false;
            result += (result.empty() ? "" : "/") + component;
            component.clear();
        } else {
            component.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        }
    }
    *out = result;
    return true;
}

} // namespace qarn::tools
