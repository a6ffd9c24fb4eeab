// The device functions through dacta.dll: unplugging the reader, cancelling a
// capture, also while the capture is still opening the port.

#include "HostSupport.h"

using namespace host;

namespace {

// The first image is the yardstick: the unscripted reader gives the same fingerprint each time, so
// after both replugs the bytes must equal it, which shows that the DLL recovered without a new
// DACTA_Init.
void unplugChecks(const Dacta& dll, Reader& reader) {
    reader.run("captures");
    const Image before = capture(dll, dll.CaptureImage);
    check(before.code == 0 && !before.null, "DACTA_CaptureImage before the unplug", summary(before));

    reader.run("unplug");
    // Two attempts, because they start from different states: the first meets a connection that
    // worked a moment ago, the second whatever the first failure left behind.
    for (const char* which : {"first", "second"}) {
        const Image got = capture(dll, dll.CaptureImage);
        check((got.code == -1 || got.code == -8) && got.null && got.width == 0 && got.height == 0,
              std::string("DACTA_CaptureImage unplugged, ") + which + ": -1 or -8, no image", summary(got));
    }
    check(dll.Conectado() == -1, "DispositivoNuboConectado unplugged: -1");
    reader.run("plug");
    const Image after = capture(dll, dll.CaptureImage);
    check(after.code == 0 && after.bytes == before.bytes, "DACTA_CaptureImage plugged back", summary(after));

    // Unplugged while a capture waits for the finger: the capture ends.
    reader.run("silent GetDedo");
    reader.run("clear");
    // The capture blocks this thread, so the plug is pulled from another one. "wait 1" holds it
    // back until the reader has the GetDedo request; unplugging earlier would only repeat the case
    // above.
    std::thread unplugger([&reader] {
        reader.run("wait 1");
        reader.run("unplug");
    });
    const Image during = capture(dll, dll.CaptureImage);
    // Joined before the next reader command, so that "plug" cannot overtake "unplug" and the
    // control channel is used by one thread at a time.
    unplugger.join();
    check((during.code == -1 || during.code == -8) && during.null,
          "DACTA_CaptureImage unplugged while waiting: -1 or -8, no image", summary(during));
    reader.run("plug");
    // Lifts the "silent" set above; plugging in alone would leave the next capture waiting for an
    // answer.
    reader.run("captures");
    const Image again = capture(dll, dll.CaptureImage);
    check(again.code == 0 && again.bytes == before.bytes, "DACTA_CaptureImage plugged back after that", summary(again));
}

void cancelChecks(const Dacta& dll, Reader& reader) {
    // The reader keeps the capture waiting until told to answer it; the cancel is
    // made meanwhile from another thread and must not wait for the capture.
    reader.run("silent GetDedo");
    reader.run("clear");
    // Set as soon as the capture returns and read right after the cancel returns. If it is still
    // false then, the cancel did not wait for the capture. It is atomic because both threads use
    // it at the same time; the two plain variables below are read only after the join.
    std::atomic<bool> captured{false};
    int cancelResult = 12345;
    bool waitingAtCancel = false;
    std::thread canceller([&] {
        reader.run("wait 1");
        cancelResult = dll.CancelCapture();
        waitingAtCancel = !captured.load();
        // The answer is held back until the second request, the cancel, has arrived. Sent sooner,
        // it could end the capture before the cancel line reached the reader.
        reader.run("wait 2");
        // The first field becomes the result of the waiting capture, -20.
        reader.run("send -20|0|0|0|");
    });
    const Image got = capture(dll, dll.CaptureImage);
    captured = true;
    canceller.join();
    check(cancelResult == 0 && waitingAtCancel, "DACTA_CancelCapture from a second thread during a capture: 0",
          cancelResult == 0 && waitingAtCancel
              ? ""
              : "got " + std::to_string(cancelResult) + (waitingAtCancel ? "" : ", and the capture had returned"));
    check(got.code == -20 && got.null && got.width == 0 && got.height == 0,
          "DACTA_CaptureImage answered -20 after the cancel", summary(got));
    const std::string sent = reader.requestsDiffer({"GetDedo", "CancelCapture"});
    check(sent.empty(), "the reader got GetDedo, then CancelCapture", sent);

    reader.run("captures");
    const Image next = capture(dll, dll.CaptureImage);
    check(next.code == 0 && !next.null, "DACTA_CaptureImage after the cancel", summary(next));
}

// The capture has to open the port first, and the line goes out from a second
// thread at once: it must reach the reader whatever the capture is doing.
void connectRaceChecks(const Dacta& dll, Reader& reader) {
    const struct {
        const char* function;
        int (*call)(const Dacta&);
        const char* line;
    } racers[] = {
        {"DACTA_CancelCapture", [](const Dacta& d) { return d.CancelCapture(); }, "CancelCapture"},
        {"DACTA_SetSerialBaudrate", [](const Dacta& d) { return d.SetSerialBaudrate(115200); }, "SetBaudRate|115200"},
    };
    // One "silent" serves all rounds, since the "clear" in each round does not lift it.
    reader.run("silent GetDedo");
    for (const auto& racer : racers) {
        int lost = 0, wrongCapture = 0;
        const int rounds = 40;
        for (int round = 0; round < rounds; ++round) {
            // Closes the port, so that the capture of this round has to open it again; without
            // this only the first round could race.
            dll.Terminate();
            reader.run("clear");
            // The thread is created first and then released by this flag, which keeps the time it
            // takes to start out of the race.
            std::atomic<bool> go{false};
            Image got;
            std::thread operation([&] {
                while (!go) Sleep(0);
                got = capture(dll, dll.CaptureImage);
            });
            go = true;
            // Shifts the second call to different moments of the port opening: round 5 yields 0
            // times, round 7 yields 2 * 200 = 400 times, round 9 yields 800. Over 40 rounds each
            // of the five delays comes up 8 times.
            for (int i = 0; i < round % 5 * 200; ++i) Sleep(0);
            const int sent = racer.call(dll);
            if (sent != 0) ++lost;
            // A refused line never arrives, so then only the GetDedo request can be waited for;
            // waiting for two would hang the run.
            reader.run("wait " + std::to_string(sent == 0 ? 2 : 1));
            reader.run("send -20|0|0|0|");
            // Only after the join may got be read, as the other thread writes it.
            operation.join();
            if (got.code != -20 || !got.null) ++wrongCapture;
        }
        check(lost == 0 && wrongCapture == 0,
              std::string(racer.function) + " raced against a capture opening the port: sent every time",
              std::to_string(lost) + " of " + std::to_string(rounds) + " lost, " + std::to_string(wrongCapture) +
                  " captures without the reader's -20");
    }
    reader.run("captures");
}

// Each part ends with the reader plugged in and answering captures again, which the next one and
// any later family count on.
void deviceChecks(const Dacta& dll, Reader& reader, const Context&) {
    unplugChecks(dll, reader);
    cancelChecks(dll, reader);
    connectRaceChecks(dll, reader);
}

}  // namespace

// Makes main run these checks under the heading "device".
HOST_CHECKS(90, "device", deviceChecks);
