#pragma once
// The template store commands: enrolment (under an id the reader picks or the host
// gives), deletion, and moving templates and ids between host and reader. Templates
// stay the reader's base64 text: never decoded, and only GetTemplate's is checked.

#include <string>
#include <vector>

#include "ReceiveMessageBase.h"
#include "SendMessageBase.h"

namespace NuboLib {

// One entry of the reader's template list.
struct nubo_template {
    long long id = 0;
    std::string templateText;  // as the reader sent it
};

namespace Transactions {
namespace Messages {

class DACTA_API EnvioEnrollBio : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

// The reader enrols the finger and reports the id it chose.
class DACTA_API RetornoEnrollBio : public ReceiveMessageBase {
public:
    long long id = -1;
    EnvioEnrollBio* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

// Written directly by the facade: no setter.
class DACTA_API EnvioEnrollBioWithId : public SendMessageBase {
public:
    long long id = -1;

    std::string pullMessageToSend() override;
};

// The code alone; a line of any other field count is the reader's fault: -7.
class DACTA_API RetornoEnrollBioWithId : public ReceiveMessageBase {
public:
    EnvioEnrollBioWithId* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioDeleteBio : public SendMessageBase {
public:
    long long id;

    EnvioDeleteBio();
    long long getId() const;
    void setId(long long value);
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoDeleteBio : public ReceiveMessageBase {
public:
    EnvioDeleteBio* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioDeleteAll : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoDeleteAll : public ReceiveMessageBase {
public:
    EnvioDeleteAll* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioReadBio : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

// Code, the number of ids, then the ids.
class DACTA_API RetornoReadBio : public ReceiveMessageBase {
public:
    std::vector<long long> ids;
    int count = -1;
    EnvioReadBio* request = nullptr;

    // A list that does not add up is corrupt: it gives -1, not a code of 0 with no
    // ids, which would tell the host its database is empty. A negative code that
    // came with it is the reader's own error and stays.
    void pushReceivedMessage(std::string& received) override;
};

// Written directly by the facade: no setters.
class DACTA_API EnvioSaveTemplate : public SendMessageBase {
public:
    std::string templateText;
    long long id = -1;

    // "SaveTemplate|id|template"; the empty text, never sent, for a template that
    // would not stay one field of one line.
    std::string pullMessageToSend() override;
};

class DACTA_API RetornoSaveTemplate : public ReceiveMessageBase {
public:
    EnvioSaveTemplate* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

// Written directly by the facade: no setter.
class DACTA_API EnvioGetTemplate : public SendMessageBase {
public:
    long long id = -1;

    std::string pullMessageToSend() override;
};

// Code, the template's CRC-32 and the template. A code of 0 without a template is
// -14; a template that fails its CRC-32 is kept, with -7.
class DACTA_API RetornoGetTemplate : public ReceiveMessageBase {
public:
    std::string templateText;
    EnvioGetTemplate* request = nullptr;

    void pushReceivedMessage(std::string& received) override;
};

class DACTA_API EnvioExtractAll : public SendMessageBase {
public:
    std::string pullMessageToSend() override;
};

// A field nobody reads, the code, then pairs of id and template, appended to the
// caller's list as they are read: a failure keeps the pairs before it.
class DACTA_API RetornoExtractAll : public ReceiveMessageBase {
public:
    EnvioExtractAll* request = nullptr;
    std::vector<nubo_template>* templates = nullptr;  // the caller's; null: nothing is parsed

    void pushReceivedMessage(std::string& received) override;
};

}  // namespace Messages
}  // namespace Transactions
}  // namespace NuboLib
