/*
 * Expands one list of code, name and message twice: into integer constants and into a table that
 * can be walked at run time, so a new row reaches both together. Codes above 0 are notices, 0 is
 * success and negative ones are errors, a split that the reply parsing relies on when it tests for
 * code < 0.
 */
#pragma once
// The result codes of the library and the reader, with their fixed messages: one
// table, from which both the names used in the code and the messages of
// DACTA_GetErrorMessage come.

namespace NuboLib {
namespace Result {

// A name must be a valid identifier and unique within Result, since each row declares a constant.
// A repeated value, by contrast, would compile unnoticed and leave two table entries for one code.
// The values run without gaps from 3 down to -22, which makes 26 rows.
#define DACTA_RESULT_CODES(X)                                                              \
    X(3, TemplateOverwritten, "Template of requested id overwritten")                      \
    X(2, NoTemplateEnrolled, "Device has no template enrolled")                            \
    X(1, AlreadyInitialized, "Device already initialized")                                 \
    X(0, Success, "Success")                                                               \
    X(-1, UnknownError, "Unknown error")                                                   \
    X(-2, NoDevice, "No device connected")                                                 \
    X(-3, NullPointer, "Null pointer in argument")                                         \
    X(-4, InvalidArgument, "Invalid Argument")                                             \
    X(-5, CaptureFailed, "Error during capture of fingerprint image")                      \
    X(-6, CaptureTimeout, "Timeout of fingerprint capture")                                \
    X(-7, UsbCommunication, "Error on USB communication")                                  \
    X(-8, HostIo, "Failed to perform IO operation on host")                                \
    X(-9, TemplateExists, "Template was already in device database")                       \
    X(-10, MergeFailed, "Error while merging templates")                                   \
    X(-11, MatchFailed, "Error while matching templates")                                  \
    X(-12, InvalidFirmware, "Invalid firmware file")                                       \
    X(-13, OutOfMemory, "Device do not have enough memory to perform requested operation") \
    X(-14, NoTemplateWithId, "No template enrolled with requested id")                     \
    X(-15, InvalidErrorNumber, "Invalid Error number")                                     \
    X(-16, Unavailable, "Unavailable feature in this model")                               \
    X(-17, NewerFirmwareInstalled, "More recent version of firmware already installed")    \
    X(-18, NotIdentified, "Fingerprint not identified")                                    \
    X(-19, Busy, "Device is busy")                                                         \
    X(-20, Canceled, "Capture was canceled")                                               \
    X(-21, NoFinger, "Fingerprint not detected")                                           \
    X(-22, CorruptTemplate, "Template is not in a valid format or it is corrupted")

// The row for -7 becomes constexpr int UsbCommunication = -7; its message is dropped here. The
// helper macro is undefined right after use so that it does not reach the including files.
#define DACTA_RESULT_NAME(value, name, message) constexpr int name = value;
DACTA_RESULT_CODES(DACTA_RESULT_NAME)
#undef DACTA_RESULT_NAME

struct Entry {
    int value;
    // The constant's spelling. Like message it points to a string literal, so it lives as long as
    // the program and must not be freed.
    const char* name;
    const char* message;
};

// The same row now yields -7, "UsbCommunication" and its message, the # operator turning the name
// into text.
#define DACTA_RESULT_ENTRY(value, name, message) {value, #name, message},
// Keeps the order of the rows, so the entry for a code sits at index 3 - value: -7 is at 10.
// Reordering the rows or leaving a gap would break that relation. inline lets all including files
// share one array.
inline constexpr Entry table[] = {DACTA_RESULT_CODES(DACTA_RESULT_ENTRY)};
#undef DACTA_RESULT_ENTRY

}  // namespace Result
}  // namespace NuboLib
