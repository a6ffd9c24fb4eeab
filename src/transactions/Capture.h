#pragma once

#include "Transaction.h"
#include "messages/CaptureMessages.h"

namespace NuboLib {
namespace Transactions {

// The four image commands are valid once they hold a whole image, whatever the code:
// an image that failed its CRC-32 still reaches the caller, together with -7.

// Captures once a finger lies on the sensor; crops.
class DACTA_API GetDedo : public Transaction<Messages::EnvioGetDedo, Messages::RetornoGetDedo> {
public:
    explicit GetDedo(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

// Captures at once, finger or not; crops.
class DACTA_API GetDedoImmediate
    : public Transaction<Messages::EnvioGetDedoImmediate, Messages::RetornoGetDedoImmediate> {
public:
    explicit GetDedoImmediate(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

class DACTA_API GetRawImage : public Transaction<Messages::EnvioGetRawImage, Messages::RetornoGetRawImage> {
public:
    explicit GetRawImage(Comm::CommChannel* channel);
    bool validateTransaction() override;
};

class DACTA_API GetAdjustedImage
    : public Transaction<Messages::EnvioGetAdjustedImage, Messages::RetornoGetAdjustedImage> {
public:
    explicit GetAdjustedImage(Comm::CommChannel* channel);
    bool validateTransaction() override;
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
