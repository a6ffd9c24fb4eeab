/*
 * Holds what the stateful answers share: the finger on the sensor, the enrolled templates, the
 * settings and the serial number. A finger is just a number that seeds its image, and its template
 * is derived from that image, so a finger put back later matches what was enrolled. Public methods
 * lock the mutex and return copies; the private helpers expect it to be held already.
 */
#include "ReaderState.h"

#include "FingerprintImage.h"

namespace simreader {

// Fingers count from 1, so 0 becomes 1. Setting keys are "group|name", the form answerParameter
// builds.
ReaderState::ReaderState(Options options)
    : options_(options),
      finger_(options.finger == 0 ? 1 : options.finger),
      settings_{
          {"bio_module|min_var", "20"},
          {"bio_id|similiarity_threshold_1ton", "12000"},
          {"buzzer|on", "true"},
          {"bio_id|template_format", "ISO"},
          {"bio_id|max_rotation_1ton", "180"},
          {"bio_module|finger_detect_timeout", "10000"},
          {"mifare|byte_order", "none"},
          {"rfid|byte_order", "MSB"},
          {"usb_gadget|enter_hid", "false"},
          {"usb_gadget|output_format", "dec"},
          {"rfid|ask_area_code_shift", "false"},
      } {}

// Draws each finger once and caches it. Returns a reference into the cache, so callers copy or use
// it before releasing the lock.
const Bytes& ReaderState::imageOf(unsigned finger) const {
    auto found = images_.find(finger);
    if (found == images_.end())
        found = images_.emplace(finger, fingerprintImage(options_.width, options_.height, finger)).first;
    return found->second;
}

// With three fingers the order is 1, 2, 3, 1; a finger put beyond the last also wraps to 1.
void ReaderState::nextFinger() {
    const unsigned fingers = options_.fingers == 0 ? 1 : options_.fingers;
    finger_ = finger_ >= fingers ? 1 : finger_ + 1;
}

unsigned ReaderState::finger() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return finger_;
}

void ReaderState::putFinger(unsigned finger) {
    std::lock_guard<std::mutex> lock(mutex_);
    finger_ = finger == 0 ? 1 : finger;
}

Bytes ReaderState::image() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return imageOf(finger_);
}

std::string ReaderState::fingerTemplate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return templateFor(imageOf(finger_));
}

long long ReaderState::enrol() {
    std::lock_guard<std::mutex> lock(mutex_);
    while (templates_.count(nextId_) != 0) ++nextId_;
    // Ids taken through save or enrolAs have been skipped: with 1 and 2 taken, counting from 1
    // gives 3. The counter never goes back, so erased ids are not handed out again here.
    const long long id = nextId_++;
    templates_[id] = templateFor(imageOf(finger_));
    nextFinger();
    return id;
}

bool ReaderState::enrolAs(long long id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A taken id leaves both the stored template and the finger on the sensor as they were.
    if (templates_.count(id) != 0) return false;
    templates_[id] = templateFor(imageOf(finger_));
    nextFinger();
    return true;
}

bool ReaderState::save(long long id, const std::string& templateBase64) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Looked up before the assignment, which would create the entry and make every save seem a
    // replacement.
    const bool replaced = templates_.count(id) != 0;
    templates_[id] = templateBase64;
    return replaced;
}

std::optional<std::string> ReaderState::templateOf(long long id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = templates_.find(id);
    if (found == templates_.end()) return std::nullopt;
    return found->second;
}

std::vector<std::pair<long long, std::string>> ReaderState::templates() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {templates_.begin(), templates_.end()};
}

bool ReaderState::erase(long long id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return templates_.erase(id) != 0;
}

void ReaderState::eraseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    templates_.clear();
}

std::optional<std::string> ReaderState::setting(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = settings_.find(key);
    if (found == settings_.end()) return std::nullopt;
    return found->second;
}

bool ReaderState::setSetting(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = settings_.find(key);
    // Unknown keys are refused rather than added, so the constructor's list stays the full set;
    // values are stored unchecked.
    if (found == settings_.end()) return false;
    found->second = value;
    return true;
}

std::string ReaderState::serialNumber() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return serial_;
}

void ReaderState::writeSerial(const std::string& serialNumber) {
    std::lock_guard<std::mutex> lock(mutex_);
    serial_ = serialNumber;
}

}  // namespace simreader
