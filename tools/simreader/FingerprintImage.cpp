#include "FingerprintImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>


namespace simreader {

namespace {
const double kPi = 3.14159265358979323846;
}  // namespace

std::vector<unsigned char> fingerprintImage(unsigned int width, unsigned int height, unsigned int seed) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height, 255);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    // Low-frequency warps keep the ridges from looking like a target.
    struct Wave {
        double kx, ky, phase, amplitude;
    };
    std::vector<Wave> warp;
    for (int i = 0; i < 6; ++i)
        warp.push_back({jitter(rng) * 3.0 / width, jitter(rng) * 3.0 / height, kPi * jitter(rng),
                        0.25 + 0.2 * jitter(rng)});
    std::normal_distribution<double> grain(0.0, 9.0);

    const double cx = width * 0.5, cy = height * 0.45;      // core
    const double dx0 = width * 0.3, dy0 = height * 0.78;    // delta, below and to one side
    const double ax = width * 0.42, ay = height * 0.48;     // fingertip ellipse
    const double period = std::max(6.0, width / 28.0);      // ridge spacing in pixels

    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            const double ux = (x - cx) / ax, uy = (y - height * 0.52) / ay;
            const double mask = ux * ux + uy * uy;
            if (mask > 1.0) continue;
            const double dx = x - cx, dy = (y - cy) * 1.25;
            const double r = std::sqrt(dx * dx + dy * dy);
            // A loop: rings around the core, opened toward the delta by the angle term.
            const double theta = std::atan2(dy, dx);
            const double thetaDelta = std::atan2(y - dy0, x - dx0);
            // Rings flattened far from the core, arcs toward the delta, and warps.
            double phase = (r + 0.18 * std::max(0.0, dy)) / period + (theta - thetaDelta) / kPi;
            for (const Wave& w : warp) phase += w.amplitude * std::sin(w.kx * x * 2 * kPi + w.ky * y * 2 * kPi + w.phase);
            // Sharpened ridges read like skin rather than a sine.
            const double ridge = std::pow(0.5 + 0.5 * std::cos(2.0 * kPi * phase), 0.7);
            // Pressure fades toward the rim of the fingertip.
            const double contact = std::min(1.0, (1.0 - mask) * 4.0);
            double value = 255.0 - contact * ridge * 200.0 + grain(rng);
            pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
        }
    }
    return pixels;
}

}  // namespace simreader
