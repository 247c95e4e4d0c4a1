#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

// Decoded bitmap, always RGBA8888 with row 0 at the top.
class Image : public Ref {
public:
    enum class Format { JPG, PNG, RAW_DATA, UNKNOWN };

    Image();
    ~Image() override;

    bool initWithImageFile(const std::string& path);
    // Sniffs PNG or JPEG from the leading bytes; false (with a log line) on anything malformed.
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Takes tightly packed RGBA8888 rows (bitsPerComponent must be 8).
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                         bool preMulti = false);

    unsigned char* getData() { return _data.empty() ? nullptr : _data.data(); }
    const unsigned char* getData() const { return _data.empty() ? nullptr : _data.data(); }
    ssize_t getDataLen() const { return static_cast<ssize_t>(_data.size()); }
    Format getFileType() const { return _fileType; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasAlpha() const { return _hasAlpha; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool isCompressed() const { return false; }
    int getBitPerPixel() const { return 32; }
    const std::string& getLastError() const { return _lastError; }

    // Writes PNG or JPEG by extension; isToRGB drops the alpha channel of a PNG.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    // PNGs are premultiplied on load by default, as textures expect.
    static void setPNGPremultipliedAlphaEnabled(bool enabled);
    static bool isPNGPremultipliedAlphaEnabled();

    // Largest side accepted from outside bytes.
    static constexpr int kMaxSide = 16384;

private:
    bool fail(const std::string& message);
    bool decodePng(const unsigned char* data, size_t len);
    bool decodeJpeg(const unsigned char* data, size_t len);
    bool savePng(const std::string& filename, bool isToRGB) const;
    bool saveJpeg(const std::string& filename) const;

    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
    bool _hasPremultipliedAlpha = false;
    Format _fileType = Format::UNKNOWN;
    std::string _lastError;
};

} // namespace cocos2d
