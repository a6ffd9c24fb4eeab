/*
 * A host of libdacta in plain C: captures a fingerprint image and writes it as a
 * PGM file, captures image and template, extracts a template from the image.
 *
 *   dacta-demo [PORT [OUT.pgm]]
 *
 * PORT fixes the reader's serial port; without it the reader is found by its USB
 * identity.
 */
#include <stdio.h>
#include <stdlib.h>

#include "dacta.h"

static void report(const char* what, int code) {
    char* message = NULL;
    if (DACTA_GetErrorMessage(code, &message) == 0) {
        printf("%-31s %4d  %s\n", what, code, message);
        DACTA_FreeString(message);
    } else {
        printf("%-31s %4d  (no message)\n", what, code);
    }
}

static int write_pgm(const char* path, const unsigned char* pixels, unsigned width, unsigned height) {
    FILE* f = fopen(path, "wb");
    if (f == NULL) return -1;
    fprintf(f, "P5\n%u %u\n255\n", width, height);
    size_t size = (size_t)width * height;
    int ok = fwrite(pixels, 1, size, f) == size;
    return fclose(f) == 0 && ok ? 0 : -1;
}

int main(int argc, char** argv) {
    const char* out = argc > 2 ? argv[2] : "fingerprint.pgm";
    if (argc > 1) report("DACTA_SetSerialCommPort", DACTA_SetSerialCommPort(argv[1]));

    int code = DACTA_Init();
    report("DACTA_Init", code);
    if (code < 0) return 1;

    unsigned char* image = NULL;
    unsigned width = 0, height = 0;
    code = DACTA_CaptureImage(&image, &width, &height);
    report("DACTA_CaptureImage", code);
    int failed = code != 0 || image == NULL;
    if (image != NULL) {
        printf("  image %u x %u\n", width, height);
        if (write_pgm(out, image, width, height) == 0) {
            printf("  written to %s\n", out);
        } else {
            printf("  could not write %s\n", out);
            failed = 1;
        }
    }

    char* templ = NULL;
    unsigned char* image2 = NULL;
    unsigned width2 = 0, height2 = 0;
    int quality = 0;
    code = DACTA_CaptureImageAndTemplate(&templ, &image2, &width2, &height2, &quality);
    report("DACTA_CaptureImageAndTemplate", code);
    failed |= code != 0;
    if (image2 != NULL) printf("  image %u x %u, quality %d\n", width2, height2, quality);
    if (templ != NULL) printf("  template %.40s...\n", templ);
    DACTA_FreeString(templ);
    DACTA_FreeByteArray(image2);

    if (image != NULL) {
        templ = NULL;
        quality = 0;
        code = DACTA_ExtractTemplateFromImage(width, height, image, &templ, &quality);
        report("DACTA_ExtractTemplateFromImage", code);
        failed |= code != 0;
        if (templ != NULL) printf("  template %.40s..., quality %d\n", templ, quality);
        DACTA_FreeString(templ);
        DACTA_FreeByteArray(image);
    }

    report("DACTA_Terminate", DACTA_Terminate());
    return failed ? 1 : 0;
}
