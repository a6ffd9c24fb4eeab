#pragma once
// A procedural fingerprint for the simulated reader: ridges around a core, inside
// a fingertip-shaped mask, so that captured images look like the real thing.

#include <string>
#include <vector>

namespace simreader {

class SimReader;

std::vector<unsigned char> fingerprintImage(unsigned int width, unsigned int height, unsigned int seed = 1);

// Reply lines as the reader sends them, checksums included.
std::string imageReplyLine(int code, unsigned int width, unsigned int height,
                           const std::vector<unsigned char>& pixels);
std::string fingerprintReplyLine(int code, unsigned int width, unsigned int height,
                                 const std::vector<unsigned char>& pixels, int quality,
                                 const std::string& templateBase64);
std::string extractReplyLine(int code, int quality, const std::string& templateBase64);
// A stand-in template derived from the pixels, as base64.
std::string templateFor(const std::vector<unsigned char>& pixels);

// Answers the capture commands as a reader with a finger on it would: the four
// image captures, GetFingerprint and ExtractTemplate.
void answerCaptures(SimReader& reader, unsigned int width = 256, unsigned int height = 320);

}  // namespace simreader
