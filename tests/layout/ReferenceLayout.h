#pragma once
// The layout hosts are built against, written out class by class: the base, the
// data members in order with their types, the virtual operations in slot order.
// The library's classes must match these twins exactly, on every ABI it ships for:
// a host compiled against the published declarations reads members at these
// offsets and calls these vtable slots.
//
// The twins live in `ref`, with the library's namespaces below it, so that their
// names (and the vtable entries a compiler dumps for them) are the library's with
// "ref::" in front. Plain structs, public members, trivial bodies: nothing here but
// the layout. Non-virtual operations are left out, since they take no room.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ref {

// Discovery: no base, a virtual destructor and nothing else virtual.
struct UsbSerialDevicesNubo {
    virtual ~UsbSerialDevicesNubo() = default;
    std::string productName;
    std::string vendorID;
    std::string productID;
    std::vector<std::string> portNames;
};

namespace NuboLib {

struct nubo_template {
    long long id;
    std::string templateText;
};

namespace ConfigUtil {
struct config_pair {
    std::string group;
    std::string name;
};
}  // namespace ConfigUtil

namespace Comm {

struct ICommSendMessage {
    virtual ~ICommSendMessage() = default;
    virtual std::string pullMessageToSend() = 0;
};

struct ICommReceiveMessage {
    virtual ~ICommReceiveMessage() = default;
    virtual void pushReceivedMessage(std::string& received) = 0;
};

struct ICommChannel {
    virtual ~ICommChannel() = default;
    virtual bool openChannel() = 0;
    virtual bool closeChannel() = 0;
    virtual bool isChannelOpened() const = 0;
    virtual bool sendToChannel(ICommSendMessage& message) = 0;
    virtual bool receiveFromChannel(ICommReceiveMessage& message) = 0;
};

struct Win32CommChannel : ICommChannel {
    bool openChannel() override { return false; }
    bool closeChannel() override { return false; }
    bool isChannelOpened() const override { return false; }
    bool sendToChannel(ICommSendMessage&) override { return false; }
    bool receiveFromChannel(ICommReceiveMessage&) override { return false; }
    std::mutex receiveMutex;
    std::string portName;
    std::intptr_t handle;  // the platform's port handle: a HANDLE or a descriptor
    bool opened;
};

struct CommChannel : Win32CommChannel {
    ~CommChannel() override = default;
    std::string commPortName;
};

}  // namespace Comm

// The facade: no base, nothing virtual.
struct Nubo {
    std::unique_ptr<Comm::CommChannel> channel;
    std::mutex mutex;
    std::string deviceName;
    static std::string _comPort;
};

namespace Transactions {

namespace Messages {

struct SendMessageBase : Comm::ICommSendMessage {};

struct ReceiveMessageBase : Comm::ICommReceiveMessage {
    std::string text;
    int code;
};

// A request's own members, nothing virtual beyond pullMessageToSend.
#define DACTA_REF_REQUEST(Name, Members)                                    \
    struct Name : SendMessageBase {                                     \
        std::string pullMessageToSend() override { return {}; }         \
        Members                                                         \
    };
// A reply's outputs after `text` and `code`, then (as a rule) its request last.
#define DACTA_REF_REPLY(Name, Members)                                      \
    struct Name : ReceiveMessageBase {                                  \
        void pushReceivedMessage(std::string&) override {}              \
        Members                                                         \
    };

// Device
DACTA_REF_REQUEST(EnvioWaitNoFinger, )
DACTA_REF_REPLY(RetornoWaitNoFinger, EnvioWaitNoFinger* request;)
DACTA_REF_REQUEST(EnvioGetDeviceIdentification, )
DACTA_REF_REPLY(RetornoGetDeviceIdentification, std::string identity1; std::string identity2;
                std::string identity3; EnvioGetDeviceIdentification* request;)
DACTA_REF_REQUEST(EnvioSetRsxxxMode, int mode;)
DACTA_REF_REPLY(RetornoSetRsxxxMode, EnvioSetRsxxxMode* request;)
DACTA_REF_REQUEST(EnvioSetBaudrate, int baudrate;)
DACTA_REF_REQUEST(EnvioCancel, )

// Capture
#define DACTA_REF_IMAGE_REPLY(Name, Request)                                            \
    DACTA_REF_REPLY(Name, unsigned int width; unsigned int height; std::vector<unsigned char> image; \
                    Request* request;)
DACTA_REF_REQUEST(EnvioGetDedo, )
DACTA_REF_IMAGE_REPLY(RetornoGetDedo, EnvioGetDedo)
DACTA_REF_REQUEST(EnvioGetDedoImmediate, )
DACTA_REF_IMAGE_REPLY(RetornoGetDedoImmediate, EnvioGetDedoImmediate)
DACTA_REF_REQUEST(EnvioGetRawImage, )
DACTA_REF_IMAGE_REPLY(RetornoGetRawImage, EnvioGetRawImage)
DACTA_REF_REQUEST(EnvioGetAdjustedImage, )
DACTA_REF_IMAGE_REPLY(RetornoGetAdjustedImage, EnvioGetAdjustedImage)
#undef DACTA_REF_IMAGE_REPLY
DACTA_REF_REQUEST(EnvioGetFingerprint, )
DACTA_REF_REPLY(RetornoGetFingerprint, int quality; std::string templateText; unsigned int width;
                unsigned int height; std::vector<unsigned char> image; EnvioGetFingerprint* request;)
DACTA_REF_REQUEST(EnvioExtractTemplate, unsigned int width; unsigned int height; const unsigned char* image;)
DACTA_REF_REPLY(RetornoExtractTemplate, int quality; std::string templateText; EnvioExtractTemplate* request;)

// Template store
DACTA_REF_REQUEST(EnvioEnrollBio, )
DACTA_REF_REPLY(RetornoEnrollBio, long long id; EnvioEnrollBio* request;)
DACTA_REF_REQUEST(EnvioEnrollBioWithId, long long id;)
DACTA_REF_REPLY(RetornoEnrollBioWithId, EnvioEnrollBioWithId* request;)
DACTA_REF_REQUEST(EnvioDeleteBio, long long id;)
DACTA_REF_REPLY(RetornoDeleteBio, EnvioDeleteBio* request;)
DACTA_REF_REQUEST(EnvioDeleteAll, )
DACTA_REF_REPLY(RetornoDeleteAll, EnvioDeleteAll* request;)
DACTA_REF_REQUEST(EnvioReadBio, )
DACTA_REF_REPLY(RetornoReadBio, std::vector<long long> ids; int count; EnvioReadBio* request;)
DACTA_REF_REQUEST(EnvioSaveTemplate, std::string templateText; long long id;)
DACTA_REF_REPLY(RetornoSaveTemplate, EnvioSaveTemplate* request;)
DACTA_REF_REQUEST(EnvioGetTemplate, long long id;)
DACTA_REF_REPLY(RetornoGetTemplate, std::string templateText; EnvioGetTemplate* request;)
DACTA_REF_REQUEST(EnvioExtractAll, )
// The one reply whose request is not its last member.
DACTA_REF_REPLY(RetornoExtractAll, EnvioExtractAll* request; std::vector<nubo_template>* templates;)

// Matching
DACTA_REF_REQUEST(EnvioIdentifyBio, )
DACTA_REF_REPLY(RetornoIdentifyBio, long long id; int firstValue; int secondValue; EnvioIdentifyBio* request;)
DACTA_REF_REQUEST(EnvioMatchFingerprint, long long id;)
DACTA_REF_REPLY(RetornoMatchFingerprint, int firstValue; int secondValue; EnvioMatchFingerprint* request;)
DACTA_REF_REQUEST(EnvioMatchTemplateByID, std::string templateText; long long id;)
DACTA_REF_REPLY(RetornoMatchTemplateByID, int score; EnvioMatchTemplateByID* request;)
DACTA_REF_REQUEST(EnvioMatchTemplates, std::string t1; std::string t2;)
DACTA_REF_REPLY(RetornoMatchTemplates, int score; EnvioMatchTemplates* request;)
DACTA_REF_REQUEST(EnvioMergeTemplates, std::string t1; std::string t2; std::string t3;)
DACTA_REF_REPLY(RetornoMergeTemplates, std::string templateText; EnvioMergeTemplates* request;)

// Cards
DACTA_REF_REQUEST(EnvioGetMifare, )
DACTA_REF_REPLY(RetornoGetMifare, unsigned long long cardNumber; EnvioGetMifare* request;)
DACTA_REF_REQUEST(EnvioGetRfid, )
DACTA_REF_REPLY(RetornoGetRfid, unsigned long long cardNumber; EnvioGetRfid* request;)

// Parameters
DACTA_REF_REQUEST(EnvioSetConfig, int config; std::string value;)
DACTA_REF_REPLY(RetornoSetConfig, EnvioSetConfig* request;)
DACTA_REF_REQUEST(EnvioGetConfig, int config;)
DACTA_REF_REPLY(RetornoGetConfig, std::string value; EnvioGetConfig* request;)

// Firmware
DACTA_REF_REQUEST(EnvioUpdateFirmware, const char* filename;)
DACTA_REF_REPLY(RetornoUpdateFirmware, EnvioUpdateFirmware* request;)

// Factory
DACTA_REF_REQUEST(EnvioGravar, std::string serialNumber; std::string date;)
DACTA_REF_REPLY(RetornoGravar, EnvioGravar* request;)
DACTA_REF_REQUEST(EnvioCalibrar, int initialX; int initialY; int finalWidth; int finalHeight;)
DACTA_REF_REPLY(RetornoCalibrar, EnvioCalibrar* request;)
DACTA_REF_REQUEST(EnvioErase, std::string key;)
DACTA_REF_REPLY(RetornoErase, EnvioErase* request;)
DACTA_REF_REQUEST(EnvioFinalizarFabricacao, )
DACTA_REF_REPLY(RetornoFinalizarFabricacao, EnvioFinalizarFabricacao* request;)

#undef DACTA_REF_REQUEST
#undef DACTA_REF_REPLY

}  // namespace Messages

template <class EnvioX, class RetornoX>
struct Transaction {
    virtual ~Transaction() = default;
    virtual bool validateTransaction() = 0;
    EnvioX request;
    RetornoX response;
    Comm::CommChannel* channel;
};

// A command's transaction: its Transaction instance and validateTransaction.
#define DACTA_REF_TRANSACTION(Name)                                                        \
    struct Name : Transaction<Messages::Envio##Name, Messages::Retorno##Name> {            \
        bool validateTransaction() override { return false; }                              \
    };

DACTA_REF_TRANSACTION(WaitNoFinger)
DACTA_REF_TRANSACTION(GetDeviceIdentification)
DACTA_REF_TRANSACTION(SetRsxxxMode)
DACTA_REF_TRANSACTION(GetDedo)
DACTA_REF_TRANSACTION(GetDedoImmediate)
DACTA_REF_TRANSACTION(GetRawImage)
DACTA_REF_TRANSACTION(GetAdjustedImage)
DACTA_REF_TRANSACTION(GetFingerprint)
DACTA_REF_TRANSACTION(ExtractTemplate)
DACTA_REF_TRANSACTION(EnrollBio)
DACTA_REF_TRANSACTION(EnrollBioWithId)
DACTA_REF_TRANSACTION(DeleteBio)
DACTA_REF_TRANSACTION(DeleteAll)
DACTA_REF_TRANSACTION(ReadBio)
DACTA_REF_TRANSACTION(SaveTemplate)
DACTA_REF_TRANSACTION(GetTemplate)
DACTA_REF_TRANSACTION(IdentifyBio)
DACTA_REF_TRANSACTION(MatchFingerprint)
DACTA_REF_TRANSACTION(MatchTemplateByID)
DACTA_REF_TRANSACTION(MatchTemplates)
DACTA_REF_TRANSACTION(MergeTemplates)
DACTA_REF_TRANSACTION(GetMifare)
DACTA_REF_TRANSACTION(GetRfid)
DACTA_REF_TRANSACTION(SetConfig)
DACTA_REF_TRANSACTION(GetConfig)
DACTA_REF_TRANSACTION(UpdateFirmware)
DACTA_REF_TRANSACTION(Gravar)
DACTA_REF_TRANSACTION(Calibrar)
DACTA_REF_TRANSACTION(Erase)
DACTA_REF_TRANSACTION(FinalizarFabricacao)

#undef DACTA_REF_TRANSACTION

// The one transaction with a member of its own, after `channel`: the caller's list.
struct ExtractAll : Transaction<Messages::EnvioExtractAll, Messages::RetornoExtractAll> {
    explicit ExtractAll(std::vector<nubo_template>& list) : templates(list) {}
    bool validateTransaction() override { return false; }
    std::vector<nubo_template>& templates;
};

}  // namespace Transactions
}  // namespace NuboLib
}  // namespace ref
