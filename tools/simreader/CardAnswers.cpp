#include "Answers.h"
#include "SimReader.h"

namespace simreader {

// A card lies on the reader: a Mifare card with a 7-byte UID (04 A1 B2 C3 D4 E5 F6)
// and an RFID tag with a 40-bit number (1A 2B 3C 4D 5E), as unsigned decimal.
void answerCard(SimReader& reader) {
    reader.on("GetMifare", Reply::now("0|1303689068602870\r\n"));
    reader.on("GetRfid", Reply::now("0|112394521950\r\n"));
}

}  // namespace simreader
