/*
 * Decodes PNG or JPEG bytes, or copies raw pixels, into one tightly packed four-bytes-per-pixel
 * buffer, and encodes that buffer back to disk. Loading from a path reads the whole file and joins
 * the in-memory route, which picks a decoder by signature, so the file's name plays no part;
 * saving goes by the name instead. Load failures end in fail(), which empties the object, so a
 * failed load also discards the picture held before. Save failures are only logged and leave the
 * pixels and the last error as they were.
 */
#include "platform/CCImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>

#include "base/CCConsole.h"

namespace cocos2d {

namespace {
// Shared by the whole process and read at each PNG decode, so changing it affects later loads and
// not images already decoded.
bool g_pngPremultiply = true;

bool isPng(const unsigned char* d, size_t n)
{
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return n >= 8 && std::memcmp(d, sig, 8) == 0;
}

bool isJpeg(const unsigned char* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// Compares the tail of the name while folding only ASCII capitals, so "PIC.PNG" matches ".png".
// The ext argument must itself be lower case, because it is compared as given.
bool hasExtension(const std::string& name, const char* ext)
{
    size_t n = std::strlen(ext);
    if (name.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ext[i])
            return false;
    }
    return true;
}

// Error state for one libjpeg run. mgr has to stay the first member: libjpeg only keeps a pointer
// to it, and jpegErrorExit casts that pointer back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. This formats the message while cinfo is still
// alive, then jumps to the setjmp point of the decodeJpeg or saveJpeg call that owns the struct.
void jpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Swallows warnings and trace output, which libjpeg would otherwise print to stderr. Damage that
// libjpeg treats as a mere warning therefore does not stop a decode.
void jpegSilence(j_common_ptr, int) { }
} // namespace

Image::Image() = default;
Image::~Image() = default;

void Image::setPNGPremultipliedAlphaEnabled(bool enabled) { g_pngPremultiply = enabled; }
bool Image::isPNGPremultipliedAlphaEnabled() { return g_pngPremultiply; }

// Resets every field that describes a picture, so a decoder may fill some of them before it fails.
// Returning false lets callers write "return fail(...)".
bool Image::fail(const std::string& message)
{
    _lastError = message;
    _data.clear();
    _width = _height = 0;
    _hasAlpha = _hasPremultipliedAlpha = false;
    _fileType = Format::UNKNOWN;
    log("Image: %s", message.c_str());
    return false;
}

bool Image::initWithImageFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail("cannot read \"" + path + "\"");
    // An empty file gives an empty vector, which the next call turns down as "no image data".
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()));
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen)
{
    _lastError.clear();
    if (!data || dataLen <= 0)
        return fail("no image data");
    auto len = static_cast<size_t>(dataLen);
    if (isPng(data, len))
        return decodePng(data, len);
    if (isJpeg(data, len))
        return decodeJpeg(data, len);
    return fail("unknown image format");
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                            bool preMulti)
{
    _lastError.clear();
    if (!data || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return fail("bad raw image size");
    if (bitsPerComponent != 8)
        return fail("raw images must have 8 bits per component");
    // With both sides capped at 16384 the product is at most 16384 * 16384 * 4 = 1073741824 bytes,
    // which fits even a 32-bit size_t. The side check above must therefore come first.
    size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (dataLen < 0 || static_cast<size_t>(dataLen) < need)
        return fail("raw image data too short");
    // Copies exactly the needed bytes; anything the caller passes beyond them is ignored. A 2 x 2
    // image takes 16 bytes even if dataLen is 20.
    _data.assign(data, data + need);
    _width = width;
    _height = height;
    _hasAlpha = true;
    _hasPremultipliedAlpha = preMulti;
    _fileType = Format::RAW_DATA;
    return true;
}

// Uses libpng's simplified API: begin_read parses the header, finish_read converts the pixels.
// Members change only once the pixels have been read in full, or through fail().
bool Image::decodePng(const unsigned char* data, size_t len)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, len))
        return fail(std::string("malformed PNG: ") + image.message);
    // Checked before the pixel buffer is allocated, so a header claiming a huge size cannot cause
    // a huge allocation.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return fail("PNG size out of range");
    }
    // Must be read before format is overwritten below, since it still describes the source here. A
    // palette image counts as having alpha even when all its entries are opaque.
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 || (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    // Asks libpng to convert any source layout to 8-bit RGBA. PNG_IMAGE_SIZE on the next line
    // depends on this value, so the order matters.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::string msg = image.message;
        png_image_free(&image);
        return fail("malformed PNG: " + msg);
    }
    _width = static_cast<int>(image.width);
    _height = static_cast<int>(image.height);
    _data.swap(pixels);
    _fileType = Format::PNG;
    _hasAlpha = alpha;
    _hasPremultipliedAlpha = false;
    // Scales each color byte by alpha, adding 127 so that the division rounds to nearest. Color
    // 101 with alpha 128 gives (12928 + 127) / 255 = 51, where plain truncation would give 50.
    if (alpha && g_pngPremultiply) {
        for (size_t i = 0; i < _data.size(); i += 4) {
            unsigned a = _data[i + 3];
            for (int c = 0; c < 3; ++c)
                _data[i + c] = static_cast<unsigned char>((_data[i + c] * a + 127) / 255);
        }
        _hasPremultipliedAlpha = true;
    }
    return true;
}

bool Image::decodeJpeg(const unsigned char* data, size_t len)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    err.message[0] = '\0';
    // Any libjpeg call below may land here through jpegErrorExit, so the handlers and the empty
    // message are set up first. If the jump comes halfway through the rows, fail() drops the
    // partly filled buffer.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return fail(std::string("malformed JPEG: ") + err.message);
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(len));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return fail("malformed JPEG header");
    }
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxSide ||
        cinfo.image_height > kMaxSide) {
        jpeg_destroy_decompress(&cinfo);
        return fail("JPEG size out of range");
    }
    // A libjpeg-turbo extension that writes four bytes per pixel with alpha set to 255, matching
    // the layout the PNG path produces. It has to be set between reading the header and starting
    // decompression.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    _width = static_cast<int>(cinfo.output_width);
    _height = static_cast<int>(cinfo.output_height);
    _data.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        // libjpeg advances output_scanline itself, so the row pointer is worked out afresh on each
        // pass. At width 10, row 3 starts at byte 3 * 10 * 4 = 120.
        JSAMPROW row = _data.data() + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(_width) * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    _fileType = Format::JPG;
    _hasAlpha = false;
    _hasPremultipliedAlpha = false;
    return true;
}

// The isToRGB flag reaches only the PNG writer; the JPEG writer has no alpha to keep.
bool Image::saveToFile(const std::string& filename, bool isToRGB)
{
    if (_data.empty()) {
        log("Image: nothing to save to \"%s\"", filename.c_str());
        return false;
    }
    if (hasExtension(filename, ".png"))
        return savePng(filename, isToRGB);
    if (hasExtension(filename, ".jpg") || hasExtension(filename, ".jpeg"))
        return saveJpeg(filename);
    log("Image: unsupported file type for \"%s\"", filename.c_str());
    return false;
}

bool Image::savePng(const std::string& filename, bool isToRGB) const
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgb;
    const unsigned char* src = _data.data();
    if (isToRGB) {
        rgb.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 3);
        // Copies the first three bytes of each pixel and skips the fourth: pixel 2 moves from
        // offset 8 to offset 6. The color values are not changed.
        for (size_t p = 0, n = rgb.size() / 3; p < n; ++p)
            std::memcpy(&rgb[p * 3], &_data[p * 4], 3);
        image.format = PNG_FORMAT_RGB;
        src = rgb.data();
    }
    if (!png_image_write_to_file(&image, filename.c_str(), 0, src, 0, nullptr)) {
        log("Image: cannot write \"%s\": %s", filename.c_str(), image.message);
        return false;
    }
    return true;
}

bool Image::saveJpeg(const std::string& filename) const
{
    FILE* out = std::fopen(filename.c_str(), "wb");
    if (!out) {
        log("Image: cannot write \"%s\"", filename.c_str());
        return false;
    }
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    // Errors raised by libjpeg arrive here, where both the compressor and the open file have to be
    // released before returning.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(out);
        log("Image: cannot write \"%s\": %s", filename.c_str(), err.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(_width);
    cinfo.image_height = static_cast<JDIMENSION>(_height);
    // These four fields describe the input rows and must be set before jpeg_set_defaults, which
    // derives the output color space from in_color_space.
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(_data.data()) +
            static_cast<size_t>(cinfo.next_scanline) * static_cast<size_t>(_width) * 4;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // stdio may hold back bytes until the file is closed, so a full disk can first show up here.
    // The result of fclose is therefore part of the outcome.
    bool ok = std::fclose(out) == 0;
    if (!ok)
        log("Image: cannot write \"%s\"", filename.c_str());
    return ok;
}

} // namespace cocos2d
