#pragma once
// How the receive loop gathers a reply: the pieces it came in, and the lines that
// are no reply of their own (the echo of the line sent, the echoes of lines sent
// alone) told apart as they arrive.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace NuboLib {
namespace Comm {

// The text read so far, in the pieces it came in: nothing is copied while it grows,
// and once it is complete it is gathered into one string of its exact size. A piece
// may also be a view of bytes that outlive the read (the line sent).
class Pieces {
public:
    void add(const char* bytes, std::size_t count) {
        if (count == 0) return;
        pieces_.push_back(Piece{std::string(bytes, count), nullptr, 0});
        size_ += count;
    }
    // Kept by reference: `bytes` must stay until the text is handed over.
    void addView(const char* bytes, std::size_t count) {
        if (count == 0) return;
        pieces_.push_back(Piece{std::string(), bytes, count});
        size_ += count;
    }
    std::size_t size() const { return size_; }
    // Drops everything after the first `size` bytes.
    void truncate(std::size_t size) {
        while (size_ > size) {
            Piece& last = pieces_.back();
            const std::size_t before = size_ - last.size();
            if (before >= size) {
                size_ = before;
                pieces_.pop_back();
            } else {
                last.cut(size - before);
                size_ = size;
            }
        }
    }

    // Hands the whole text over; each piece is released as soon as it is copied.
    void moveInto(std::string& text) {
        if (pieces_.size() == 1 && pieces_.front().view == nullptr) {
            text = std::move(pieces_.front().owned);
        } else {
            std::string whole;
            whole.reserve(size_);
            for (Piece& piece : pieces_) {
                whole.append(piece.data(), piece.size());
                std::string().swap(piece.owned);
            }
            text = std::move(whole);
        }
        pieces_.clear();
        size_ = 0;
    }

private:
    struct Piece {
        std::string owned;
        const char* view;  // when set, the piece is `length` bytes there
        std::size_t length;

        const char* data() const { return view != nullptr ? view : owned.data(); }
        std::size_t size() const { return view != nullptr ? length : owned.size(); }
        void cut(std::size_t to) {
            if (view != nullptr)
                length = to;
            else
                owned.resize(to);
        }
    };

    std::vector<Piece> pieces_;
    std::size_t size_ = 0;
};

// The lines sent alone on one channel (cancel, baud rate), which the reader echoes
// like any line while another exchange may be reading. Added by the sending thread
// before the line goes out, read by the reading thread at each line's start.
class AloneLines {
public:
    static constexpr std::size_t kKept = 8;  // distinct lines; the oldest goes first
    static_assert(kKept <= 32, "a read tracks the lines in a 32-bit mask");

    void add(const std::string& line) {
        std::string bare;
        for (char c : line)
            if (c != '\r' && c != '\n') bare.push_back(c);
        if (bare.empty()) return;
        std::lock_guard<std::mutex> lock(lock_);
        for (const std::string& known : lines_)
            if (known == bare) return;
        if (lines_.size() == kKept) lines_.erase(lines_.begin());
        lines_.push_back(std::move(bare));
        version_.fetch_add(1, std::memory_order_release);
    }
    // Copies the lines into `into` when they changed since `seen`.
    void refresh(unsigned& seen, std::vector<std::string>& into) const {
        const unsigned now = version_.load(std::memory_order_acquire);
        if (now == seen) return;
        std::lock_guard<std::mutex> lock(lock_);
        into = lines_;
        seen = version_.load(std::memory_order_relaxed);
    }

private:
    mutable std::mutex lock_;
    std::atomic<unsigned> version_{0};
    std::vector<std::string> lines_;
};

// Sorts what arrives into lines as it comes. A line is the echo of the line sent
// when every line before it was too and it equals that line ('\r' left out on both
// sides); it is the echo of a line sent alone when it equals one, wherever it stands.
// Those lines are no reply: they neither end the read nor count against the limit.
// An alone line's echo is dropped. The echo of the line sent is dropped too, or, with
// `keepEcho`, kept in the text uncounted. Bytes of a line that may still be an echo
// are not held: when it turns out to be none, what matched is given back from the
// line it matched, and it counts at once: when what is kept would pass `limit` the
// sort fails without building it.
class ReplyFilter {
public:
    ReplyFilter(const std::string* echo, bool keepEcho, const AloneLines* alone, std::size_t limit)
        : echo_(echo != nullptr && !echo->empty() ? echo : nullptr), keep_(keepEcho), alone_(alone),
          limit_(limit) {}

    // Takes the bytes of one read; false once what is kept would pass the limit.
    bool add(const char* bytes, std::size_t count, Pieces& kept) {
        std::size_t i = 0;
        std::size_t keepFrom = 0;  // bytes from here up to i go to `kept`
        auto flush = [&](std::size_t to) {
            if (to > keepFrom) kept.add(bytes + keepFrom, to - keepFrom);
            keepFrom = to;
        };
        while (i < count) {
            if (!begun_) {
                flush(i);
                beginLine(kept);
            }
            if (!candidates()) {
                // A reply line: kept as it is, up to its end.
                const void* end = std::memchr(bytes + i, '\n', count - i);
                if (end == nullptr) break;
                i = static_cast<std::size_t>(static_cast<const char*>(end) - bytes) + 1;
                replyLine_ = true;
                front_ = false;
                begun_ = false;
                continue;
            }
            const char c = bytes[i];
            if (c == '\n') {
                flush(i);
                if (echoWhole()) {
                    ++echoLines_;
                    if (keep_) {
                        uncounted_ += lineUncounted_ + 1;
                        lineUncounted_ = 0;
                    } else {
                        keepFrom = i + 1;
                    }
                } else if (aloneWhole()) {
                    dropAloneLine(kept);
                    keepFrom = i + 1;
                } else {
                    if (!becomeReply(kept, echoAlive_, aloneAlive_, seen_)) return false;
                    replyLine_ = true;
                    front_ = false;
                }
                begun_ = false;
                ++i;
                continue;
            }
            if (c != '\r') {
                const bool wasEcho = echoAlive_;
                const std::uint32_t wasAlone = aloneAlive_;
                advance(c);
                if (!candidates()) {
                    // This character decides: a reply line, kept from here on.
                    flush(i);
                    if (!becomeReply(kept, wasEcho, wasAlone, seen_ - 1)) return false;
                    continue;
                }
                if (wasEcho && !echoAlive_ && keep_) {
                    // No echo after all: what it kept counts from now on.
                    flush(i);
                    if (!countLine(kept)) return false;
                }
            }
            if (keep_) {
                if (echoAlive_) ++lineUncounted_;
            } else {
                keepFrom = i + 1;
            }
            ++i;
        }
        flush(count);
        return true;
    }

    // The text ends: a last line without its end is judged as a whole line.
    bool finish(Pieces& kept) {
        if (!begun_ || !candidates()) return true;
        begun_ = false;
        if (echoWhole()) {
            ++echoLines_;
            uncounted_ += lineUncounted_;
            lineUncounted_ = 0;
            return true;
        }
        if (aloneWhole()) {
            dropAloneLine(kept);
            return true;
        }
        return becomeReply(kept, echoAlive_, aloneAlive_, seen_);
    }

    // Whether a whole line besides the echoes has come.
    bool replyLineComplete() const { return replyLine_; }
    // Lines of the echo of the line sent taken off the front.
    int echoLines() const { return echoLines_; }
    // What of `kept` counts against the limit.
    std::size_t counted(const Pieces& kept) const { return kept.size() - uncounted_ - lineUncounted_; }

private:
    bool candidates() const { return echoAlive_ || aloneAlive_ != 0; }

    void beginLine(const Pieces& kept) {
        if (alone_ != nullptr) alone_->refresh(aloneVersion_, aloneLines_);
        begun_ = true;
        lineStart_ = kept.size();
        echoAlive_ = front_ && echo_ != nullptr;
        at_ = 0;
        seen_ = 0;
        lineUncounted_ = 0;
        aloneAlive_ = 0;
        for (std::size_t j = 0; j < aloneLines_.size(); ++j) aloneAlive_ |= std::uint32_t{1} << j;
    }

    void skipEchoCarriageReturns() {
        while (at_ < echo_->size() && (*echo_)[at_] == '\r') ++at_;
    }

    void advance(char c) {
        if (echoAlive_) {
            skipEchoCarriageReturns();
            echoAlive_ = at_ < echo_->size() && (*echo_)[at_] == c;
            if (echoAlive_) ++at_;
        }
        for (std::size_t j = 0; aloneAlive_ != 0 && j < aloneLines_.size(); ++j) {
            const std::uint32_t bit = std::uint32_t{1} << j;
            if ((aloneAlive_ & bit) && (seen_ >= aloneLines_[j].size() || aloneLines_[j][seen_] != c))
                aloneAlive_ &= ~bit;
        }
        ++seen_;
    }

    bool echoWhole() {
        if (!echoAlive_) return false;
        skipEchoCarriageReturns();
        return at_ == echo_->size();
    }
    bool aloneWhole() const {
        for (std::size_t j = 0; j < aloneLines_.size(); ++j)
            if ((aloneAlive_ & (std::uint32_t{1} << j)) && seen_ == aloneLines_[j].size()) return true;
        return false;
    }

    void dropAloneLine(Pieces& kept) {
        if (keep_) kept.truncate(lineStart_);
        lineUncounted_ = 0;
    }

    // The bytes kept of the line so far count against the limit from now on.
    bool countLine(const Pieces& kept) {
        lineUncounted_ = 0;
        return kept.size() - uncounted_ <= limit_;
    }

    // The line under way is a reply line, `matched` characters of it matched so far.
    // Without `keepEcho` those were not kept: they come back from the line that
    // matched them (the echo when `fromEcho`, else an alone line of `fromAlone`).
    bool becomeReply(Pieces& kept, bool fromEcho, std::uint32_t fromAlone, std::size_t matched) {
        echoAlive_ = false;
        aloneAlive_ = 0;
        if (keep_) return countLine(kept);
        if (kept.size() + matched > limit_) return false;
        if (matched == 0) return true;
        std::string back;
        if (fromEcho) {
            // The line sent outlives the read: without a '\r' in what matched, that
            // part of it is the text, and is not copied until the text is handed over.
            if (std::memchr(echo_->data(), '\r', at_) == nullptr && at_ == matched) {
                kept.addView(echo_->data(), matched);
                return true;
            }
            back.reserve(matched);
            for (std::size_t k = 0; back.size() < matched && k < echo_->size(); ++k)
                if ((*echo_)[k] != '\r') back.push_back((*echo_)[k]);
        } else {
            for (std::size_t j = 0; j < aloneLines_.size(); ++j)
                if (fromAlone & (std::uint32_t{1} << j)) {
                    back.assign(aloneLines_[j], 0, matched);
                    break;
                }
        }
        kept.add(back.data(), back.size());
        return true;
    }

    const std::string* echo_;
    const bool keep_;
    const AloneLines* alone_;
    const std::size_t limit_;
    unsigned aloneVersion_ = 0;
    std::vector<std::string> aloneLines_;

    bool front_ = true;       // every line so far was the echo (alone lines aside)
    bool replyLine_ = false;  // a whole reply line has come
    int echoLines_ = 0;
    std::size_t uncounted_ = 0;  // kept bytes of whole echo lines

    // The line under way.
    bool begun_ = false;
    bool echoAlive_ = false;  // it may still be the echo of the line sent
    std::size_t at_ = 0;      // characters of the echo matched ('\r' of the echo skipped)
    std::uint32_t aloneAlive_ = 0;  // the alone lines it may still be
    std::size_t seen_ = 0;          // its characters so far, '\r' left out
    std::size_t lineStart_ = 0;     // the size of `kept` when it began
    std::size_t lineUncounted_ = 0; // with `keepEcho`: its bytes kept while it may be the echo
};

}  // namespace Comm
}  // namespace NuboLib
