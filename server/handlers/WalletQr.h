#pragma once
// The QR images of bank-transfer orders, served by the stand-in at its own https address
// ("/wallet/qr/<code>.png"): the order's bank, account, amount and code as a QR code in a PNG.
// Tests can swap the image for a fixture (a JPEG, oversized headers or bodies, redirects) or make
// the orders name an address the client must refuse, and read which requests carried credentials.
#include "HttpTypes.h"
#include "db/Database.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qarn::server {

enum class QrFixture {
    None, // the order's QR image
    Jpeg, // a JPEG in place of the PNG
    WideHeader, // a PNG of 4096 × 10
    MaxSide, // a PNG of exactly 2048 × 2048
    BodyAtLimit, // the QR image padded to 2,097,152 bytes
    BodyOverLimit, // one byte more
    RedirectSameHost, // a redirect to the image on the same host
    RedirectHttp, // a redirect to the plain http address
    RedirectOtherHost, // a redirect to "localhost" in place of the address's host
    HttpAddress, // orders name the image by a plain http address
    OtherHostAddress, // orders name the image on another host
};

struct QrRequestRecord {
    std::string target;
    bool authorization = false;
    bool cookie = false;
};

// The PNG of a QR code for `text`, `moduleSize` pixels per module with a four-module margin;
// empty when the text cannot be encoded.
std::string qrCodePng(const std::string& text, int moduleSize = 6);
// A grey PNG of the given size (for fixtures of a given header).
std::string plainPng(uint32_t width, uint32_t height);
// What the order's QR code says.
std::string qrPayload(const std::string& bank, const std::string& receiver, int64_t amount, const std::string& code);

class WalletQrService {
public:
    static constexpr const char* kPathPrefix = "/wallet/qr/";

    explicit WalletQrService(db::Database& database);

    void setBaseUrl(const std::string& baseUrl);
    void setFixture(QrFixture fixture);
    QrFixture fixture() const;
    static bool fixtureNamed(const std::string& name, QrFixture* out);
    // The address of an order's image, as an order reply names it.
    std::string addressFor(const std::string& code) const;
    HttpReply serve(const HttpRequestData& request);
    std::vector<QrRequestRecord> requests() const;
    void clear();

private:
    db::Database& _database;
    mutable std::mutex _mutex;
    std::string _baseUrl;
    QrFixture _fixture = QrFixture::None;
    std::vector<QrRequestRecord> _requests;
};

} // namespace qarn::server
