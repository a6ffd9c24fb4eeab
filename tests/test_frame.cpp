// The C interface frame: messages, free functions, argument checks.
#include <gtest/gtest.h>

#include <string>

#include "dacta.h"
#include "fixtures/ResultMessages.h"

// Calls the C interface where no reader is needed: the message lookup, the free functions, and
// arguments refused before anything is sent. Strings handed out belong to the caller and go back
// through DACTA_FreeString.
TEST(Frame, EveryCodeHasItsMessage) {
    for (const auto& entry : dacta_test::kResultMessages) {
        char* message = nullptr;
        ASSERT_EQ(DACTA_GetErrorMessage(entry.first, &message), 0) << entry.first;
        ASSERT_NE(message, nullptr);
        EXPECT_STREQ(message, entry.second);
        EXPECT_EQ(DACTA_FreeString(message), 0);
    }
}

TEST(Frame, UnknownCodesAndNullOutput) {
    for (int code : {4, -23, 1000}) {
        char sentinel = 'x';
        // Points at a real character, so an output that was set to null or to a new message shows
        // as a changed address.
        char* message = &sentinel;
        EXPECT_EQ(DACTA_GetErrorMessage(code, &message), -15);
        EXPECT_EQ(message, &sentinel);
    }
    EXPECT_EQ(DACTA_GetErrorMessage(0, nullptr), -3);
}

TEST(Frame, FreeFunctions) {
    EXPECT_EQ(DACTA_FreeString(nullptr), -1);
    EXPECT_EQ(DACTA_FreeByteArray(nullptr), -1);
    EXPECT_EQ(DACTA_FreeIDArray(nullptr), -1);
    // The free functions take memory from new[], each for its own element type.
    EXPECT_EQ(DACTA_FreeString(new char[3]), 0);
    EXPECT_EQ(DACTA_FreeByteArray(new unsigned char[3]), 0);
    EXPECT_EQ(DACTA_FreeIDArray(new long long[3]), 0);
}

TEST(Frame, RefusedPortNames) {
    EXPECT_EQ(DACTA_SetSerialCommPort(nullptr), -3);
    EXPECT_EQ(DACTA_SetSerialCommPort(""), -3);
}

TEST(Frame, NullOutputPointersSendNothing) {
    unsigned char* image = nullptr;
    unsigned int w = 0, h = 0;
    char* text = nullptr;
    int q = 0;
    EXPECT_EQ(DACTA_CaptureImage(nullptr, &w, &h), -3);
    EXPECT_EQ(DACTA_CheckFingerprint(&image, nullptr, &h), -3);
    EXPECT_EQ(DACTA_CaptureRawImage(&image, &w, nullptr), -3);
    EXPECT_EQ(DACTA_CaptureAdjustedImage(nullptr, nullptr, nullptr), -3);
    EXPECT_EQ(DACTA_CaptureImageAndTemplate(&text, &image, &w, &h, nullptr), -3);
    EXPECT_EQ(DACTA_ExtractTemplateFromImage(0, 0, nullptr, nullptr, &q), -3);
    EXPECT_EQ(DACTA_ExtractTemplateFromImage(2, 2, nullptr, &text, &q), -3);
    // 65536 * 65537 is 4295032832, which wraps to 65536 in 32 bits and would look like a plausible
    // size. The call must be refused before the image is read, as the pointer covers only two
    // bytes.
    EXPECT_EQ(DACTA_ExtractTemplateFromImage(65536, 65537, reinterpret_cast<const unsigned char*>("x"), &text, &q),
              -4);
}
