// The C interface frame: messages, free functions, argument checks.
#include <gtest/gtest.h>

#include <string>

#include "dacta.h"

TEST(Frame, EveryCodeHasItsMessage) {
    const std::pair<int, const char*> table[] = {
        {3, "Template of requested id overwritten"},
        {2, "Device has no template enrolled"},
        {1, "Device already initialized"},
        {0, "Success"},
        {-1, "Unknown error"},
        {-2, "No device connected"},
        {-3, "Null pointer in argument"},
        {-4, "Invalid Argument"},
        {-5, "Error during capture of fingerprint image"},
        {-6, "Timeout of fingerprint capture"},
        {-7, "Error on USB communication"},
        {-8, "Failed to perform IO operation on host"},
        {-9, "Template was already in device database"},
        {-10, "Error while merging templates"},
        {-11, "Error while matching templates"},
        {-12, "Invalid firmware file"},
        {-13, "Device do not have enough memory to perform requested operation"},
        {-14, "No template enrolled with requested id"},
        {-15, "Invalid Error number"},
        {-16, "Unavailable feature in this model"},
        {-17, "More recent version of firmware already installed"},
        {-18, "Fingerprint not identified"},
        {-19, "Device is busy"},
        {-20, "Capture was canceled"},
        {-21, "Fingerprint not detected"},
        {-22, "Template is not in a valid format or it is corrupted"},
    };
    for (const auto& entry : table) {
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
    EXPECT_EQ(DACTA_ExtractTemplateFromImage(65536, 65537, reinterpret_cast<const unsigned char*>("x"), &text, &q),
              -4);
}
