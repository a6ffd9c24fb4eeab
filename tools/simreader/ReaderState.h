#pragma once
// What a simulated reader remembers between requests: the finger on its sensor,
// its template database, its settings and what the factory wrote into it. The
// families' answers share one of these, so that enrolment, identification and
// matching agree. Every member locks: the answers run on the reader's thread, a
// test or a control command may move the finger from another.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ReplyLines.h"

namespace simreader {

class ReaderState {
public:
    struct Options {
        // The user presents fingers 1 to `fingers` in turn: after each completed
        // enrolment the next one (after the last, the first again).
        unsigned fingers = 2;
        unsigned finger = 1;  // on the sensor at the start
        unsigned width = 256;
        unsigned height = 320;
    };

    ReaderState() : ReaderState(Options{}) {}
    explicit ReaderState(Options options);
    ReaderState(const ReaderState&) = delete;
    ReaderState& operator=(const ReaderState&) = delete;

    unsigned width() const { return options_.width; }
    unsigned height() const { return options_.height; }

    // The finger on the sensor, and what capturing it gives: finger N is the
    // procedural fingerprint of seed N, its template the one of that image.
    unsigned finger() const;
    void putFinger(unsigned finger);  // 0 counts as 1
    Bytes image() const;
    std::string fingerTemplate() const;

    // The template store. Enrolling stores the template of the finger on the
    // sensor, then the next finger comes.
    long long enrol();                       // under the lowest free id from the last one given
    bool enrolAs(long long id);              // false when the id is taken
    bool save(long long id, const std::string& templateBase64);  // true when it replaced one
    std::optional<std::string> templateOf(long long id) const;
    std::vector<std::pair<long long, std::string>> templates() const;  // by id
    bool erase(long long id);
    void eraseAll();

    // The settings by "group|name", with the values the reader ships with.
    std::optional<std::string> setting(const std::string& key) const;
    bool setSetting(const std::string& key, const std::string& value);  // false for an unknown key

    // What identifies the reader; the factory writes the serial number.
    std::string serialNumber() const;
    void writeSerial(const std::string& serialNumber);

private:
    const Bytes& imageOf(unsigned finger) const;  // under the lock
    void nextFinger();                             // under the lock

    const Options options_;
    mutable std::mutex mutex_;
    unsigned finger_;
    mutable std::map<unsigned, Bytes> images_;  // computed once per finger
    std::map<long long, std::string> templates_;
    long long nextId_ = 1;
    std::map<std::string, std::string> settings_;
    std::string serial_ = "SIM-000001";
};

}  // namespace simreader
