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

}  // namespace simreader
