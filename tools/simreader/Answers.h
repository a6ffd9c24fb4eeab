#pragma once
// What the simulated reader answers by itself, one function per command family.
// Tests override single keywords with SimReader::on.

#include <memory>
#include <string>

namespace simreader {

class SimReader;
class ReaderState;

// The capture commands as a reader with a finger on it: the four image captures,
// GetFingerprint and ExtractTemplate, with a procedural fingerprint.
void answerCaptures(SimReader& reader, unsigned int width = 256, unsigned int height = 320);
// WaitNoFinger: the finger is lifted at once; GetDeviceIdentification names the
// simulated reader; SetRsxxxMode answers 0.
void answerDevice(SimReader& reader);
void answerTemplate(SimReader& reader);
// The matching commands: the finger on the sensor is enrolled as id 1; templates
// score 0 to 100 by the bytes they share, 100 for identical ones.
void answerMatching(SimReader& reader);
// SetConfig and GetConfig: eleven settings with the values the reader ships with;
// GetConfig answers what SetConfig stored.
void answerParameter(SimReader& reader);
// UpdateFirmware: 0 when the CRC-32 matches the base64 text, else -7; -12 without firmware.
void answerFirmware(SimReader& reader);
// GetMifare and GetRfid: a card lies on the reader.
void answerCard(SimReader& reader);
// The factory commands: 0 for a well-formed request, -4 otherwise.
void answerFactory(SimReader& reader);
// A request line as the reader's log may show it: the key of an EraseBoot request
// is never shown.
std::string shownRequest(const std::string& line);

// Every family's answers.
void answerAll(SimReader& reader);

// The stateful reader: the families' answers over one shared state (ReaderState.h),
// so that what is enrolled, saved, set or deleted is what later requests find.
// The captures show the finger on the sensor; enrolment stores its template and
// brings the next finger; identification and matching score stored templates
// against it; a missing id gives -14.
void answerCaptures(SimReader& reader, const std::shared_ptr<ReaderState>& state);
void answerDevice(SimReader& reader, const std::shared_ptr<ReaderState>& state);
void answerTemplate(SimReader& reader, const std::shared_ptr<ReaderState>& state);
void answerMatching(SimReader& reader, const std::shared_ptr<ReaderState>& state);
void answerParameter(SimReader& reader, const std::shared_ptr<ReaderState>& state);
void answerFactory(SimReader& reader, const std::shared_ptr<ReaderState>& state);
// Every family's answers, stateful where the reader keeps state (firmware and
// cards answer as in answerAll).
void answerStateful(SimReader& reader, const std::shared_ptr<ReaderState>& state);

}  // namespace simreader
