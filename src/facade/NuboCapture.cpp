// Capture operations: images, image and template, template extraction.

#include "facade/NuboRoad.h"
#include "transactions/Capture.h"

namespace NuboLib {

// Shared body of the four plain image captures, which differ only in the transaction type T. The
// empty fill leaves the request as built. The template is defined in this source file, so its
// callers must live here as well.
template <class T>
int Nubo::runImage(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height) {
    return run<T>(
        [](typename T::Request&) {},
        [&](T& t) {
            // The image buffer is moved out of the transaction, so the response no longer holds it
            // afterwards. With Copy::WhenValid a refused reply leaves all three of the caller's
            // outputs untouched.
            image = std::move(t.response.image);
            width = t.response.width;
            height = t.response.height;
        },
        Copy::WhenValid);
}

int Nubo::getDedo(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height) {
    return runImage<Transactions::GetDedo>(image, width, height);
}

int Nubo::getDedoImmediate(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height) {
    return runImage<Transactions::GetDedoImmediate>(image, width, height);
}

int Nubo::getRawImage(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height) {
    return runImage<Transactions::GetRawImage>(image, width, height);
}

int Nubo::getAdjustedImage(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height) {
    return runImage<Transactions::GetAdjustedImage>(image, width, height);
}

// Unlike the plain image captures, this one copies with Copy::Always: a reply that fails
// validation still overwrites all five outputs, so a caller must go by the returned code before
// using them.
int Nubo::getFingerprint(std::string& templateText, unsigned int& width, unsigned int& height,
                         std::vector<unsigned char>& image, int& quality) {
    return run<Transactions::GetFingerprint>(
        [](Transactions::GetFingerprint::Request&) {},
        [&](Transactions::GetFingerprint& t) {
            width = t.response.width;
            height = t.response.height;
            image = std::move(t.response.image);
            templateText = std::move(t.response.templateText);
            quality = t.response.quality;
        },
        Copy::Always);
}

int Nubo::extractTemplate(unsigned int width, unsigned int height, const unsigned char* image,
                          std::string& templateText, int& quality) {
    return run<Transactions::ExtractTemplate>(
        [&](Transactions::ExtractTemplate::Request& request) {
            request.setWidth(width);
            request.setHeight(height);
            // The pointer carries no length: the buffer must really have the dimensions given as
            // width and height.
            request.setImage(image);
        },
        [&](Transactions::ExtractTemplate& t) {
            templateText = std::move(t.response.templateText);
            quality = t.response.quality;
        },
        Copy::WhenValid);
}

}  // namespace NuboLib
