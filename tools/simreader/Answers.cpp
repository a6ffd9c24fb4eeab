#include "Answers.h"

namespace simreader {

void answerAll(SimReader& reader) {
    answerCaptures(reader);
    answerDevice(reader);
}

}  // namespace simreader
