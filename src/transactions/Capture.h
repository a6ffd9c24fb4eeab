#pragma once

#include "transactions/Transaction.h"
#include "transactions/messages/CaptureMessages.h"

namespace NuboLib {
namespace Transactions {

// A command that returns one image. Valid once it holds a whole image, whatever the
// code: an image that failed its CRC-32 still reaches the caller, together with -7.
template <class EnvioX, class RetornoX>
class ImageCapture : public Transaction<EnvioX, RetornoX> {
public:
    using Transaction<EnvioX, RetornoX>::Transaction;
    bool validateTransaction() override {
        return !this->response.text.empty() && this->response.holdsImage();
    }
};

// Captures once a finger lies on the sensor; crops.
class DACTA_API GetDedo
    : public ImageCapture<Messages::EnvioGetDedo, Messages::RetornoGetDedo> {
public:
    explicit GetDedo(Comm::CommChannel* channel);
};

// Captures at once, finger or not; crops.
class DACTA_API GetDedoImmediate
    : public ImageCapture<Messages::EnvioGetDedoImmediate, Messages::RetornoGetDedoImmediate> {
public:
    explicit GetDedoImmediate(Comm::CommChannel* channel);
};

class DACTA_API GetRawImage
    : public ImageCapture<Messages::EnvioGetRawImage, Messages::RetornoGetRawImage> {
public:
    explicit GetRawImage(Comm::CommChannel* channel);
};

class DACTA_API GetAdjustedImage
    : public ImageCapture<Messages::EnvioGetAdjustedImage, Messages::RetornoGetAdjustedImage> {
public:
    explicit GetAdjustedImage(Comm::CommChannel* channel);
};

// Captures an image together with the template the reader computes from it.
class DACTA_API GetFingerprint
    : public Transaction<Messages::EnvioGetFingerprint, Messages::RetornoGetFingerprint> {
public:
    explicit GetFingerprint(Comm::CommChannel* channel);
    // A whole image and a template; neither the code nor the quality is consulted.
    bool validateTransaction() override;
};

// Sends the host's image and receives the template the reader extracts from it.
class DACTA_API ExtractTemplate
    : public Transaction<Messages::EnvioExtractTemplate, Messages::RetornoExtractTemplate> {
public:
    explicit ExtractTemplate(Comm::CommChannel* channel);
    // A template of non-zero quality; the code is not consulted.
    bool validateTransaction() override;
};

}  // namespace Transactions
}  // namespace NuboLib
