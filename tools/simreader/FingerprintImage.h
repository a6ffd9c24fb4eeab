#pragma once
// A procedural fingerprint for the simulated reader: ridges around a core, inside
// a fingertip-shaped mask, so that captured images look like the real thing.

#include <vector>

namespace simreader {

std::vector<unsigned char> fingerprintImage(unsigned int width, unsigned int height, unsigned int seed = 1);

}  // namespace simreader
