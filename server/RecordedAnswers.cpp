/*
 * Deflates an answer in one call and inflates it again in 16 KiB steps, giving text back only for
 * one complete stream within the limit.
 */
#include "RecordedAnswers.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace qarn::server {

std::string packAnswer(std::string_view text)
{
    if (text.size() > std::numeric_limits<uLong>::max())
        return {};
    // The worst-case size; compress2 replaces it with the real one, to which the string is then
    // cut.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string packed(size, '\0');
    // The fastest level: it runs beside the writer, for every answer of every grouped write.
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    packed.resize(size);
    return packed;
}

std::optional<std::string> unpackAnswer(std::string_view packed, std::size_t limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    // Input beyond the range of uInt is cut here and refused at the end, as total_in then falls
    // short of the packed size.
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(packed.size(), std::numeric_limits<uInt>::max()));
    std::string text;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        text.append(chunk, sizeof chunk - stream.avail_out);
        // Checked after each chunk, so the text outgrows the limit by at most one chunk.
        if (text.size() > limit) {
            rc = Z_BUF_ERROR;
            break;
        }
        // A full chunk may mean that more output is waiting, so only spare room with no input left
        // proves a truncated stream.
        if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            rc = Z_DATA_ERROR; // the stream ends short of its end
            break;
        }
    }
    // Bytes left over after the end of the stream also make it invalid.
    const bool whole = rc == Z_STREAM_END && stream.avail_in == 0 && stream.total_in == packed.size();
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return text;
}

} // namespace qarn::server
