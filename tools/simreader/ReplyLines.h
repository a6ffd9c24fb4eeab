#pragma once
// Reply lines as the reader sends them, checksums included. The simulated reader
// answers with them; the tests and benchmarks build their expected replies with them.

#include <string>
#include <utility>
#include <vector>

namespace simreader {

using Bytes = std::vector<unsigned char>;

// Pixels that are not all alike: byte i is i * 7 + 3.
Bytes pattern(std::size_t count);
// Pixels as the reader's control scripts them: byte i is i mod 256.
Bytes ramp(std::size_t count);

// The reader's CRC-32 of a text, as it travels.
unsigned crcOf(const std::string& text);
std::string base64Of(const Bytes& bytes);
// "CRC|text": a payload with its checksum before it; `crcDelta` spoils the checksum.
std::string payloadFields(const std::string& base64, unsigned crcDelta = 0);

// Fields 1 to 5 of an image reply.
std::string imageReplyLine(int code, unsigned width, unsigned height, const Bytes& pixels,
                           unsigned crcDelta = 0);
std::string fingerprintReplyLine(int code, unsigned width, unsigned height, const Bytes& pixels, int quality,
                                 const std::string& templateBase64);
std::string extractReplyLine(int code, int quality, const std::string& templateBase64);

// A stand-in template derived from the pixels, as base64: the same image always
// gives the same template, other images others.
std::string templateFor(const Bytes& pixels);

}  // namespace simreader

// ---------------------------------------------------------------- Matching
namespace simreader {

// "code|CRC|template": a MergeTemplates reply; `crcDelta` spoils the checksum.
std::string mergeReplyLine(int code, const std::string& templateBase64, unsigned crcDelta = 0);

}  // namespace simreader

// ---------------------------------------------------------------- Template store
namespace simreader {

// ReadBio: "code|count|id|id...".
std::string idListReplyLine(int code, const std::vector<long long>& ids);
// ExtractAll: "count|code|id|template|id|template..."; the reader's first field is
// never read by the library, here it is the count.
std::string extractAllReplyLine(int code, const std::vector<std::pair<long long, std::string>>& templates);

}  // namespace simreader
