#pragma once
// What the simulated reader answers by itself, one function per command family.
// Tests override single keywords with SimReader::on.

namespace simreader {

class SimReader;

// The capture commands as a reader with a finger on it: the four image captures,
// GetFingerprint and ExtractTemplate, with a procedural fingerprint.
void answerCaptures(SimReader& reader, unsigned int width = 256, unsigned int height = 320);
// WaitNoFinger: the finger is lifted at once.
void answerDevice(SimReader& reader);
void answerTemplate(SimReader& reader);
void answerMatching(SimReader& reader);
void answerParameter(SimReader& reader);
void answerFirmware(SimReader& reader);
void answerCard(SimReader& reader);
void answerFactory(SimReader& reader);

// Every family's answers.
void answerAll(SimReader& reader);

}  // namespace simreader
