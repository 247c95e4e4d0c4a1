#include "handlers/WalletQr.h"

#include <png.h>
#include <qrencode.h>

#include <cstring>
#include <memory>

namespace qarn::server {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) { }

// An 8-bit grey PNG, each row made by `row`.
template <class RowFill>
std::string greyPng(uint32_t width, uint32_t height, RowFill row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return {};
    png_infop info = png_create_info_struct(png);
    std::string out;
    std::vector<png_byte> line(width);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
        row(y, line.data());
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG's opening and closing markers around filler: what a gateway might send by mistake.
std::string jpegBytes()
{
    static const unsigned char head[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01,
                                         0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    std::string out(reinterpret_cast<const char*>(head), sizeof head);
    out.append(64, '\0');
    out.append("\xFF\xD9", 2);
    return out;
}

HttpReply pngReply(std::string body)
{
    HttpReply reply;
    reply.status = 200;
    reply.contentType = "image/png";
    reply.body = std::move(body);
    return reply;
}

HttpReply redirectTo(const std::string& location)
{
    HttpReply reply;
    reply.status = 302;
    reply.contentType = "text/plain";
    reply.headers.emplace_back("Location", location);
    return reply;
}

} // namespace

std::string qrCodePng(const std::string& text, int moduleSize)
{
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                    QRcode_free);
    if (!code || moduleSize < 1)
        return {};
    constexpr int kMargin = 4;
    const int modules = code->width;
    const auto side = static_cast<uint32_t>((modules + 2 * kMargin) * moduleSize);
    return greyPng(side, side, [&](uint32_t y, png_byte* line) {
        const int my = static_cast<int>(y) / moduleSize - kMargin;
        for (uint32_t x = 0; x < side; ++x) {
            const int mx = static_cast<int>(x) / moduleSize - kMargin;
            const bool dark = mx >= 0 && my >= 0 && mx < modules && my < modules &&
                (code->data[my * modules + mx] & 1) != 0;
            line[x] = dark ? 0 : 255;
        }
    });
}

std::string plainPng(uint32_t width, uint32_t height)
{
    return greyPng(width, height, [&](uint32_t y, png_byte* line) { std::memset(line, y % 2 ? 200 : 230, width); });
}

std::string qrPayload(const std::string& bank, const std::string& receiver, int64_t amount, const std::string& code)
{
    return "QARNPAY|bank=" + bank + "|acc=" + receiver + "|amount=" + std::to_string(amount) + "|code=" + code;
}

WalletQrService::WalletQrService(db::Database& database)
    : _database(database)
{
}

void WalletQrService::setBaseUrl(const std::string& baseUrl)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _baseUrl = baseUrl;
}

void WalletQrService::setFixture(QrFixture fixture)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _fixture = fixture;
}

QrFixture WalletQrService::fixture() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _fixture;
}

bool WalletQrService::fixtureNamed(const std::string& name, QrFixture* out)
{
    static const std::pair<const char*, QrFixture> kNames[] = {
        {"none", QrFixture::None},
        {"jpeg", QrFixture::Jpeg},
        {"wideHeader", QrFixture::WideHeader},
        {"maxSide", QrFixture::MaxSide},
        {"bodyAtLimit", QrFixture::BodyAtLimit},
        {"bodyOverLimit", QrFixture::BodyOverLimit},
        {"redirectSameHost", QrFixture::RedirectSameHost},
        {"redirectHttp", QrFixture::RedirectHttp},
        {"redirectOtherHost", QrFixture::RedirectOtherHost},
        {"httpAddress", QrFixture::HttpAddress},
        {"otherHostAddress", QrFixture::OtherHostAddress},
    };
    for (const auto& [text, value] : kNames) {
        if (name == text) {
            *out = value;
            return true;
        }
    }
    return false;
}

std::string WalletQrService::addressFor(const std::string& code) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const std::string path = std::string(kPathPrefix) + code + ".png";
    std::string base = _baseUrl;
    if (_fixture == QrFixture::HttpAddress && base.rfind("https://", 0) == 0)
        base = "http://" + base.substr(8);
    else if (_fixture == QrFixture::OtherHostAddress)
        base = "https://qr.example.invalid";
    return base + path;
}

HttpReply WalletQrService::serve(const HttpRequestData& request)
{
    QrFixture fixture;
    std::string base;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back({request.target, !request.header("authorization").empty(),
                             !request.header("cookie").empty()});
        fixture = _fixture;
        base = _baseUrl;
    }
    const std::string& path = request.path;
    const std::size_t prefix = std::strlen(kPathPrefix);
    if (request.method != "GET" || path.size() <= prefix + 4 || path.compare(path.size() - 4, 4, ".png") != 0)
        return HttpReply::error(404, "NOT_FOUND");
    const std::string code = path.substr(prefix, path.size() - prefix - 4);
    struct Order {
        bool found = false;
        std::string bank, receiver;
        int64_t amount = 0;
    };
    const Order order = _database.read([&](db::Transaction& tx) {
        Order o;
        auto row = tx.query("SELECT bank, receiver, amount FROM wallet_orders WHERE code = ?1", code);
        if (row.next()) {
            o.found = true;
            o.bank = row.text(0);
            o.receiver = row.text(1);
            o.amount = row.integer(2);
        }
        return o;
    });
    if (!order.found)
        return HttpReply::error(404, "NOT_FOUND");
    const bool hop = request.query.count("hop") != 0;
    const std::string image = qrCodePng(qrPayload(order.bank, order.receiver, order.amount, code));
    switch (hop ? QrFixture::None : fixture) {
    case QrFixture::Jpeg: {
        HttpReply reply = pngReply(jpegBytes());
        reply.contentType = "image/jpeg";
        return reply;
    }
    case QrFixture::WideHeader:
        return pngReply(plainPng(4096, 10));
    case QrFixture::MaxSide:
        return pngReply(plainPng(2048, 2048));
    case QrFixture::BodyAtLimit:
    case QrFixture::BodyOverLimit: {
        // Decoders stop at the image's end: the padding after it only makes the body long.
        std::string padded = image;
        const std::size_t size = fixture == QrFixture::BodyAtLimit ? 2097152 : 2097153;
        if (padded.size() < size)
            padded.append(size - padded.size(), '\0');
        return pngReply(std::move(padded));
    }
    case QrFixture::RedirectSameHost:
        return redirectTo(path + "?hop=1");
    case QrFixture::RedirectHttp:
        return redirectTo((base.rfind("https://", 0) == 0 ? "http://" + base.substr(8) : base) + path + "?hop=1");
    case QrFixture::RedirectOtherHost: {
        std::string other = base;
        const std::size_t host = other.find("://");
        const std::size_t port = other.rfind(':');
        if (host != std::string::npos && port != std::string::npos && port > host + 3)
            other = other.substr(0, host + 3) + "localhost" + other.substr(port);
        return redirectTo(other + path + "?hop=1");
    }
    default:
        return image.empty() ? HttpReply::error(500, "INTERNAL") : pngReply(image);
    }
}

std::vector<QrRequestRecord> WalletQrService::requests() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

void WalletQrService::clear()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _requests.clear();
    _fixture = QrFixture::None;
}

} // namespace qarn::server
