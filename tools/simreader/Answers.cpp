/*
 * Registers every command family on one reader in a single call, with either scripted answers or
 * answers drawn from one ReaderState.
 */
#include "Answers.h"

namespace simreader {

void answerAll(SimReader& reader) {
    answerCaptures(reader);
    answerDevice(reader);
    answerTemplate(reader);
    answerMatching(reader);
    answerParameter(reader);
    answerFirmware(reader);
    answerCard(reader);
    answerFactory(reader);
}

// Handlers capture the shared pointer by value, so the state outlives the caller's own copy.
void answerStateful(SimReader& reader, const std::shared_ptr<ReaderState>& state) {
    answerCaptures(reader, state);
    answerDevice(reader, state);
    answerTemplate(reader, state);
    answerMatching(reader, state);
    answerParameter(reader, state);
    answerFirmware(reader);
    answerCard(reader);
    answerFactory(reader, state);
}

}  // namespace simreader
