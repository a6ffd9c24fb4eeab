// The capture functions of the C interface.

#include <string>
#include <vector>

#include "capi/CApiSupport.h"
#include "dacta.h"

using namespace NuboLib;
using namespace NuboLib::CApi;

namespace {
using ImageMethod = int (NuboLib::Nubo::*)(std::vector<unsigned char>&, unsigned int&, unsigned int&);

// An image capture: the image with its sizes, or null with 0 x 0.
int captureImage(ImageMethod method, unsigned char** image, unsigned int* width, unsigned int* height) {
    // On a null pointer nothing is written, so the host's other variables keep the values they
    // had.
    if (anyNull(image, width, height)) return Result::NullPointer;
    return guarded([&] {
        // The facade fills locals, so an exception from it leaves all three of the host's outputs
        // as they were.
        std::vector<unsigned char> bytes;
        unsigned int w = 0, h = 0;
        const int result = (facade().*method)(bytes, w, h);
        // The image decides what is handed out, not the result code: a usable image goes to the
        // host even with an error code, which is returned unchanged.
        if (usableImage(bytes, w, h)) {
            *width = w;
            *height = h;
            *image = handOutBytes(bytes);
        } else {
            *height = 0;
            *width = 0;
            *image = nullptr;
        }
        return result;
    });
}
}  // namespace

extern "C" {

// This function and the next three differ only in the facade method they pass on; captureImage
// does the null check and the handing out for them.
int DACTA_CaptureImage(unsigned char** image, unsigned int* width, unsigned int* height) {
    return captureImage(&NuboLib::Nubo::getDedo, image, width, height);
}

int DACTA_CheckFingerprint(unsigned char** image, unsigned int* width, unsigned int* height) {
    return captureImage(&NuboLib::Nubo::getDedoImmediate, image, width, height);
}

int DACTA_CaptureRawImage(unsigned char** image, unsigned int* width, unsigned int* height) {
    return captureImage(&NuboLib::Nubo::getRawImage, image, width, height);
}

int DACTA_CaptureAdjustedImage(unsigned char** image, unsigned int* width, unsigned int* height) {
    return captureImage(&NuboLib::Nubo::getAdjustedImage, image, width, height);
}

int DACTA_CaptureImageAndTemplate(char** templateText, unsigned char** image, unsigned int* width,
                                  unsigned int* height, int* quality) {
    if (anyNull(templateText, image, width, height, quality)) return Result::NullPointer;
    return guarded([&] {
        std::string text;
        std::vector<unsigned char> bytes;
        unsigned int w = 0, h = 0;
        int q = 0;
        const int result = facade().getFingerprint(text, w, h, bytes, q);
        // Text and quality depend on the image too. With a usable image an empty text still
        // becomes a null template, so the host has to test both pointers.
        if (usableImage(bytes, w, h)) {
            *width = w;
            *height = h;
            *quality = q;
            *templateText = handOutString(text);
            *image = handOutBytes(bytes);
        } else {
            // A template is not handed out without its image.
            *quality = 0;
            *height = 0;
            *width = 0;
            *templateText = nullptr;
            *image = nullptr;
        }
        return result;
    });
}

int DACTA_ExtractTemplateFromImage(unsigned int width, unsigned int height, const unsigned char* image,
                                   char** templateText, int* quality) {
    if (anyNull(templateText, quality)) return Result::NullPointer;
    // A null image is let through when either size is 0, as in 0 x 200, because there are then no
    // pixels to read.
    if (image == nullptr && width != 0 && height != 0) return Result::NullPointer;
    // Checked before the facade sees the sizes, and a refusal leaves both outputs unwritten.
    if (!NuboLib::Transactions::Messages::detail::pixelCountFits(width, height)) return Result::InvalidArgument;
    return guarded([&] {
        std::string text;
        int q = 0;
        // Quality and template are written whatever code comes back; only an exception here leaves
        // both untouched.
        const int result = facade().extractTemplate(width, height, image, text, q);
        *quality = q;
        *templateText = handOutString(text);
        return result;
    });
}

}  // extern "C"
