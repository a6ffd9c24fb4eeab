// A C++ host of dacta.dll as one built with the same toolchain is: built against the
// installed prefix (its headers and libdacta.dll.a), using the exported classes,
// sharing the runtime DLLs that are installed beside dacta.dll. An exception thrown
// inside the library (a utility, a channel method, a facade method) reaches the
// host's handler, one thrown by the host's own message class passes back through the
// channel, and the library goes on working after each. Also: the channel's handle
// reads null whenever no port is open, and the card numbers, which only the classes
// offer, arrive whole; and replies of the host's own, on the parse helpers, run on
// the facade's channel (demo/host_reply.cpp).
// Against the simulated reader behind a COM port:
//   cxx_host <port>        e.g. cxx_host COM4
// Prints one line per check and "N passed, N failed"; exits 0 only if all passed.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <dacta.h>
#include <dacta/Nubo.h>
#include <dacta/comm/CommChannel.h>
#include <dacta/transactions/Device.h>
#include <dacta/utils/Utils.h>

#include "../../demo/host_reply.h"

namespace {

int passed = 0;
int failed = 0;

void check(bool ok, const std::string& what, const std::string& detail = std::string()) {
    (ok ? passed : failed)++;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stdout);
}

// The host's own exception, thrown from its classes while the library calls them.
struct HostError : std::runtime_error {
    HostError() : std::runtime_error("thrown by the host") {}
};

// `call` must throw an `Expected` and the host must catch it here.
template <class Expected, class Call>
void expectThrow(const std::string& what, Call call) {
    try {
        call();
        check(false, what, "nothing thrown");
    } catch (const Expected& e) {
        check(true, what, std::string("caught: ") + e.what());
    } catch (...) {
        check(false, what, "caught an exception of another type");
    }
}

class ThrowingRequest : public NuboLib::Comm::ICommSendMessage {
public:
    std::string pullMessageToSend() override { throw HostError(); }
};

class ThrowingReply : public NuboLib::Comm::ICommReceiveMessage {
public:
    void pushReceivedMessage(std::string&) override { throw HostError(); }
};

// 0x60000000 bytes: 0x80000000 characters of base64, more than a 32-bit string holds,
// so the library throws before it reads a byte. As an image: 0x8000 x 0xC000.
constexpr unsigned int kImpossibleSize = 0x60000000u;
constexpr unsigned int kImpossibleWidth = 0x8000u;
constexpr unsigned int kImpossibleHeight = 0xC000u;
const unsigned char kOneByte = 0;

void utilities() {
    expectThrow<std::length_error>("Utils::base64_encode of an impossible size",
                                   [] { NuboLib::Utils::base64_encode(&kOneByte, kImpossibleSize); });
    const unsigned char abc[] = {'a', 'b', 'c'};
    const std::string encoded = NuboLib::Utils::base64_encode(abc, 3);
    check(encoded == "YWJj", "Utils::base64_encode goes on working", encoded);
}

void channel(const std::string& port) {
    using NuboLib::Comm::CommChannel;
    {
        CommChannel missing("\\\\.\\COM99");
        check(missing.handle == 0, "handle null before openChannel");
        check(!missing.openChannel(), "openChannel of a missing port fails");
        check(missing.handle == 0, "handle null after a failed CreateFileW");
    }
    CommChannel channel(port);
    check(channel.openChannel(), "openChannel " + port);
    check(channel.handle != 0, "handle set while the port is open");

    ThrowingRequest request;
    expectThrow<HostError>("a request that throws in sendToChannel", [&] { channel.sendToChannel(request); });
    // The reply's exception leaves while the channel holds its receive lock.
    ThrowingReply reply;
    std::string line = "WaitNoFinger";
    check(channel.sendLine(line), "sendLine WaitNoFinger");
    expectThrow<HostError>("a reply that throws in receiveFromChannel", [&] { channel.receiveFromChannel(reply); });

    NuboLib::Transactions::WaitNoFinger wait(&channel);
    channel.purgeCommPort();
    const bool exchanged = channel.sendToChannel(wait.request) && channel.receiveFromChannel(wait.response);
    check(exchanged && wait.validateTransaction() && wait.response.code == 0,
          "the channel goes on: WaitNoFinger answers 0", "code " + std::to_string(wait.response.code));
    check(channel.closeChannel(), "closeChannel");
    check(channel.handle == 0, "handle null after closeChannel");
}

void facade(const std::string& port) {
    NuboLib::Nubo::setComPort(port);
    NuboLib::Nubo nubo;
    std::string templateText;
    int quality = 0;
    expectThrow<std::length_error>("Nubo::extractTemplate of an impossible image", [&] {
        nubo.extractTemplate(kImpossibleWidth, kImpossibleHeight, &kOneByte, templateText, quality);
    });
    // The operation's lock went with the exception: the next operations run.
    const int code = nubo.waitNoFinger();
    check(code == 0, "the facade goes on: waitNoFinger 0", "got " + std::to_string(code));
    std::vector<unsigned char> image;
    unsigned int width = 0;
    unsigned int height = 0;
    const int captured = nubo.getDedo(image, width, height);
    check(captured == 0 && !image.empty() && image.size() == std::size_t{width} * height,
          "the facade goes on: getDedo 0 with an image",
          "code " + std::to_string(captured) + ", " + std::to_string(width) + " x " + std::to_string(height));
    // The card numbers have no C function: the facade is their interface.
    unsigned long long mifare = 0, rfid = 0;
    const int mifareCode = nubo.getMifare(mifare), rfidCode = nubo.getASK(rfid);
    check(mifareCode == 0 && mifare == 0x04A1B2C3D4E5F6ull, "Nubo::getMifare: the simulated reader's card",
          "code " + std::to_string(mifareCode) + ", " + std::to_string(mifare));
    check(rfidCode == 0 && rfid == 0x1A2B3C4D5Eull, "Nubo::getASK: the simulated reader's tag",
          "code " + std::to_string(rfidCode) + ", " + std::to_string(rfid));
}

// The C interface beside the classes, through the import library.
void cInterface() {
    char* message = nullptr;
    const int code = DACTA_GetErrorMessage(-20, &message);
    check(code == 0 && message != nullptr && std::string(message) == "Capture was canceled",
          "DACTA_GetErrorMessage -20", message ? message : "null");
    DACTA_FreeString(message);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cxx_host <port>\n");
        return 2;
    }
    const std::string port = argv[1];
    utilities();
    channel(port);
    facade(port);
    {
        NuboLib::Nubo nubo;
        hostReplyChecks(nubo, check);
    }
    cInterface();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
