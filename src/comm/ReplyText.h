#pragma once
// How the receive loop gathers a reply: the pieces it came in, and the echo of the
// line sent taken off its front as it arrives.

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace NuboLib {
namespace Comm {

// The text read so far, in the pieces it came in: nothing is copied while it grows,
// and once it is complete it is gathered into one string of its exact size.
class Pieces {
public:
    void add(const char* bytes, std::size_t count) {
        if (!lineEnd_ && std::memchr(bytes, '\n', count) != nullptr) lineEnd_ = true;
        pieces_.emplace_back(bytes, count);
        size_ += count;
    }
    std::size_t size() const { return size_; }
    // Whether a line of the text is complete.
    bool holdsLineEnd() const { return lineEnd_; }

    // Hands the whole text over; each piece is released as soon as it is copied.
    void moveInto(std::string& text) {
        if (pieces_.size() == 1) {
            text = std::move(pieces_.front());
        } else {
            std::string whole;
            whole.reserve(size_);
            for (std::string& piece : pieces_) {
                whole += piece;
                std::string().swap(piece);
            }
            text = std::move(whole);
        }
        pieces_.clear();
        size_ = 0;
    }

private:
    std::vector<std::string> pieces_;
    std::size_t size_ = 0;
    bool lineEnd_ = false;
};

// Takes the echo of the line sent off the front of what arrives, line by line, as
// long as each line is the echo ('\r' left out on both sides), and keeps none of it:
// what a match needs is in the line sent. The rest goes to `kept` as it came; when a
// line turns out not to be the echo, what matched of it goes first, without its '\r'
// (the reply drops them anyway).
class EchoFilter {
public:
    explicit EchoFilter(const std::string* echo) : echo_(echo), front_(active()) {}

    bool active() const { return echo_ != nullptr && !echo_->empty(); }
    int lines() const { return lines_; }

    void add(const char* bytes, std::size_t count, Pieces& kept) {
        std::size_t i = 0;
        for (; front_ && i < count; ++i) {
            const char c = bytes[i];
            if (c == '\r') continue;
            skipCarriageReturns();
            if (c == '\n' ? at_ == echo_->size() : at_ < echo_->size() && c == (*echo_)[at_]) {
                if (c == '\n') {
                    ++lines_;
                    at_ = 0;
                } else {
                    ++at_;
                }
                continue;
            }
            giveBack(kept);
            break;
        }
        if (i < count) kept.add(bytes + i, count - i);
    }

    // The text ends: an echo matched whole counts even without its line end.
    void finish(Pieces& kept) {
        if (!front_) return;
        skipCarriageReturns();
        if (at_ == echo_->size()) {
            ++lines_;
            front_ = false;
        } else {
            giveBack(kept);
        }
    }

private:
    void skipCarriageReturns() {
        while (at_ < echo_->size() && (*echo_)[at_] == '\r') ++at_;
    }
    void giveBack(Pieces& kept) {
        front_ = false;
        std::string matched;
        for (std::size_t i = 0; i < at_; ++i)
            if ((*echo_)[i] != '\r') matched.push_back((*echo_)[i]);
        if (!matched.empty()) kept.add(matched.data(), matched.size());
    }

    const std::string* echo_;
    bool front_;           // every line so far was the echo
    std::size_t at_ = 0;   // characters of the echo matched in the current line
    int lines_ = 0;        // echo lines taken
};

}  // namespace Comm
}  // namespace NuboLib
