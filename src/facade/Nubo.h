#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Installed as include/dacta/Nubo.h, above comm/ and transactions/: found beside it.
#include "comm/CommChannel.h"
#include "dacta_export.h"
#include "transactions/messages/TemplateMessages.h"

namespace NuboLib {

// The one connection to the reader: finds its port, opens it on demand and again
// after an unplug, and runs every device operation as one transaction under `mutex`.
class DACTA_API Nubo {
public:
    Nubo();
    ~Nubo();
    Nubo(const Nubo&) = delete;
    Nubo& operator=(const Nubo&) = delete;

    // Replaced only by the holder of `mutex`; a line sent alone uses it only while
    // that holder cannot replace it (see Turn).
    std::unique_ptr<Comm::CommChannel> channel;
    std::mutex mutex;
    std::string deviceName;
    static std::string _comPort;

    // Holds `mutex` for one operation. A cancel or baud-rate line issued meanwhile
    // waits until the operation's request is written (or it ends without writing),
    // so it never reaches the reader before the command it is meant for.
    class DACTA_API Turn {
    public:
        explicit Turn(Nubo& nubo);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        // The request is out: a waiting line may go on this operation's channel.
        void requestWritten();

    private:
        Nubo& nubo;
        bool written = false;
    };

    static void setComPort(const std::string& port);
    std::string getNuboCommPort();
    std::string getNuboCommPortbyPID(const std::string& productId, const std::string& productName);
    bool connect();
    bool check_comm_ready();
    bool disconnect();
    bool restart();
    bool isConnected();

    int waitNoFinger();

    // Captures
    int getDedo(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height);
    int getDedoImmediate(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height);
    int getRawImage(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height);
    int getAdjustedImage(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height);
    int getFingerprint(std::string& templateText, unsigned int& width, unsigned int& height,
                       std::vector<unsigned char>& image, int& quality);
    int extractTemplate(unsigned int width, unsigned int height, const unsigned char* image,
                        std::string& templateText, int& quality);

    // Template store
    int enrollBio(long long& id);
    int enrollBioWithId(long long id);
    int saveTemplate(long long id, const std::string& templateText);
    int getTemplate(long long id, std::string& templateText);
    int readBio(std::vector<long long>& ids);
    int extractAll(std::vector<nubo_template>& templates, int& value);
    int deleteBio(long long id);
    int deleteAll();

    // Matching
    int identifyBio(long long& id, int& firstValue, int& secondValue);
    int matchFingerprint(long long id, int& firstValue, int& secondValue);
    int matchTemplates(const std::string& firstTemplate, const std::string& secondTemplate, int& score);
    int matchTemplateByID(const std::string& templateText, long long id, int& score);
    int mergeTemplates(const std::string& firstTemplate, const std::string& secondTemplate,
                       const std::string& thirdTemplate, std::string& merged);

    // Parameters
    int setConfig(int id, std::string value);
    int getConfig(int id, std::string& value);

    // Firmware
    // The name is kept, not copied, until the update returns.
    int updateFirmware(const char* filename);

    // Cards
    int getMifare(unsigned long long& cardNumber);
    int getASK(unsigned long long& cardNumber);

    // Device
    int getDeviceIdentification(std::string& identity1, std::string& identity2, std::string& identity3);
    int SetRsxxxMode(int mode);
    int cancel();
    int SetBaudrate(int baudrate);

    // Factory
    int Gravar(const std::string& serialNumber, const std::string& date);
    int calibrar(int x, int y, int width, int height);
    int FinalizarFabricacao();
    int eraseBoot(const std::string& key);

private:
    enum class Copy { WhenValid, Always };

    static std::string fixedPort();

    // The road of a device operation: lock, make the channel ready, build the
    // transaction, fill its request, discard stale input, send, receive, validate,
    // copy the outputs, return the reply's code. -8 when no port is usable, -4 when
    // the request comes out empty (invalid inputs: nothing is sent). `extra` goes to
    // the transaction's constructor after the channel.
    template <class T, class Fill, class Out, class... Extra>
    int run(Fill fill, Out out, Copy when, Extra&... extra);
    // An operation without outputs, its request filled by `fill` (or left as built).
    template <class T, class Fill>
    int run(Fill fill);
    template <class T>
    int run();
    template <class T>
    int runImage(std::vector<unsigned char>& image, unsigned int& width, unsigned int& height);
    // Cancel and baud rate: one line written, no reply read. With an operation running
    // it goes on that operation's channel once its request is out.
    int sendAlone(Comm::ICommSendMessage& request);
};

}  // namespace NuboLib
