/*
 * Ties each numeric setting id to the group and name it travels under and, in a second table, to a
 * predicate that accepts or refuses a proposed text. The predicates are plain functions or
 * closures built by two small factories, which hold their limit or word list by value and never
 * change it. A number that cannot be parsed comes back as false rather than as an exception. A new
 * id needs an entry in both tables.
 */
#include "config/ConfigUtil.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace NuboLib {
namespace ConfigUtil {

namespace {

using Check = std::function<bool(const std::string&)>;

// What std::stoi reads: leading blanks, a sign, digits; the rest is ignored.
bool is_integer(const std::string& text) {
    try {
        (void)std::stoi(text, nullptr, 10);
        return true;
    } catch (...) {
        // Empty text, text without leading digits and a number too large for int all end here,
        // since std::stoi throws for each.
        return false;
    }
}

Check integer_up_to(int most) {
    return [most](const std::string& text) {
        try {
            const int number = std::stoi(text, nullptr, 10);
            // With a limit of 180, "180" passes while "181" and "-1" fail; "90x" passes too,
            // because parsing stops at the x.
            return number >= 0 && number <= most;
        } catch (...) {
            return false;
        }
    };
}

// Whole text, byte for byte.
Check one_of(std::initializer_list<const char*> words) {
    // The words are copied into a vector because the array behind an initializer_list does not
    // outlive the call.
    return [list = std::vector<std::string>(words.begin(), words.end())](const std::string& text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    };
}

bool is_boolean_word(const std::string& text) {
    return text == "true" || text == "false" || text == "0" || text == "1";
}

}  // namespace

const std::map<int, config_pair> config_params = {
    {1, {"bio_module", "min_var"}},
    {2, {"bio_id", "similiarity_threshold_1ton"}},
    {4, {"buzzer", "on"}},
    {5, {"bio_id", "template_format"}},
    {6, {"bio_id", "max_rotation_1ton"}},
    {7, {"bio_module", "finger_detect_timeout"}},
    {8, {"mifare", "byte_order"}},
    {9, {"rfid", "byte_order"}},
    {10, {"usb_gadget", "enter_hid"}},
    {11, {"usb_gadget", "output_format"}},
    {12, {"rfid", "ask_area_code_shift"}},
};

const std::map<int, std::function<bool(const std::string&)>> config_validators = {
    {1, is_integer},
    {2, integer_up_to(20000)},
    {4, is_boolean_word},
    {5, one_of({"ICS", "ANSI", "ISO", "ANSI_PLUS", "ISO_PLUS"})},
    {6, integer_up_to(180)},
    {7, is_integer},
    {8, one_of({"none", "LSB", "LSB64", "W26", "LSB64W26", "LSB24", "LSB32", "MSB64", "MSB24", "MSB32"})},
    {9, one_of({"MSB", "LSB"})},
    {10, is_boolean_word},
    {11, one_of({"hex", "dec", "fac+id"})},
    {12, is_boolean_word},
};

}  // namespace ConfigUtil
}  // namespace NuboLib
