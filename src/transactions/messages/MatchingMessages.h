#pragma once
// The matching commands: identifying a captured finger among the stored templates,
// matching it against one id, matching templates the host gives and merging three
// into one. The reader's numbers are handed on as they arrive, never interpreted.

#include <string>

#include "ReceiveMessageBase.h"
#include "SendMessageBase.h"

namespace NuboLib {
namespace Transactions {
namespace Messages {

class DACTA_API EnvioIdentifyBio : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

// Identified id, then the reader's two numbers. The two arrive as 64-bit values
// and keep their low 32 bits.
class DACTA_API RetornoIdentifyBio : public ReceiveMessageBase {
public:
    long long id = -1;
    int firstValue = 0;
    int secondValue = 0;
    EnvioIdentifyBio* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioMatchFingerprint : public SendMessageBase {
public:
    long long id = -1;

    void setId(long long value);
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoMatchFingerprint : public ReceiveMessageBase {
public:
    int firstValue = 0;
    int secondValue = 0;
    EnvioMatchFingerprint* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

// The id travels before the template.
class DACTA_API EnvioMatchTemplateByID : public SendMessageBase {
public:
    std::string templateText;
    long long id = -1;

    void setTemplate(const std::string& value);
    void setId(long long value);
    // The empty text, never sent, when the template cannot travel as one field.
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoMatchTemplateByID : public ReceiveMessageBase {
public:
    int score = 0;
    EnvioMatchTemplateByID* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioMatchTemplates : public SendMessageBase {
public:
    std::string t1;
    std::string t2;

    void setT1(const std::string& value);
    void setT2(const std::string& value);
    // The empty text, never sent, when a template cannot travel as one field.
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoMatchTemplates : public ReceiveMessageBase {
public:
    int score = 0;
    EnvioMatchTemplates* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioMergeTemplates : public SendMessageBase {
public:
    std::string t1;
    std::string t2;
    std::string t3;

    void setT1(const std::string& value);
    void setT2(const std::string& value);
    void setT3(const std::string& value);
    // The empty text, never sent, when a template cannot travel as one field.
    std::string pullMessageToSend() override;
};

// Code, the merged template's CRC-32 and the template, kept as received: a
// mismatch gives -7 with the template still there.
class DACTA_API RetornoMergeTemplates : public ReceiveMessageBase {
public:
    std::string templateText;
    EnvioMergeTemplates* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
