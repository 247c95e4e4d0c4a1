#pragma once
// How a recorded answer (what a retry of a request id is answered with) is kept: a long one
// deflated, so that the store's one writer writes a fraction of its bytes; a short one as it is.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::server {

// Answers shorter than this are kept as text: deflating them saves less than it costs.
constexpr std::size_t kPackedAnswerFrom = 1024;

// The text deflated (zlib's format); empty when zlib fails, and the text is then kept as it is.
std::string packAnswer(std::string_view text);
// The text back; nothing when the bytes are not a whole zlib stream, or unpack past `limit` bytes.
std::optional<std::string> unpackAnswer(std::string_view packed, std::size_t limit = std::size_t(64) << 20);

} // namespace qarn::server
