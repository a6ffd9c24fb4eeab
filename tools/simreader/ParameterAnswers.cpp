#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Answers.h"
#include "SimReader.h"
#include "utils/Utils.h"

namespace simreader {

namespace {

// The reader's settings by group and name, with the values it ships with. A
// SetConfig changes one, a later GetConfig answers what it was set to.
struct Settings {
    std::mutex lock;
    std::map<std::string, std::string> values = {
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
    };
};

}  // namespace

void answerParameter(SimReader& reader) {
    const auto settings = std::make_shared<Settings>();
    reader.on("SetConfig", Handler([settings](const std::string& line) {
                  const std::vector<std::string> f = NuboLib::Utils::string_split(line, '|');
                  if (f.size() != 4) return Reply::now("-4\r\n");
                  std::lock_guard<std::mutex> lock(settings->lock);
                  const auto found = settings->values.find(f[1] + "|" + f[2]);
                  if (found == settings->values.end()) return Reply::now("-4\r\n");
                  found->second = f[3];
                  return Reply::now("0\r\n");
              }));
    reader.on("GetConfig", Handler([settings](const std::string& line) {
                  const std::vector<std::string> f = NuboLib::Utils::string_split(line, '|');
                  if (f.size() != 3) return Reply::now("-4|\r\n");
                  std::lock_guard<std::mutex> lock(settings->lock);
                  const auto found = settings->values.find(f[1] + "|" + f[2]);
                  if (found == settings->values.end()) return Reply::now("-4|\r\n");
                  return Reply::now("0|" + found->second + "\r\n");
              }));
}

}  // namespace simreader
