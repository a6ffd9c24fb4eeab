/*
 * A host of libdacta in plain C: one session with the reader, one line per call
 * with its result code, the library's message for it and what came of it.
 *
 *   dacta-demo [PORT [OUT.pgm]]
 *
 * It captures a fingerprint image and writes it as a PGM file, enrols two fingers
 * (ids 1 and 2, each captured when it lies on the sensor), lists the ids,
 * identifies the finger on the sensor and matches it by id, fetches a template and
 * stores it again as id 3, reads and sets a parameter (and sets it back), reads
 * the reader's identification, deletes one template, then all of them: on a real
 * reader the session empties its template store.
 *
 * PORT fixes the reader's serial port; without it the reader is found by its USB
 * identity. The exit status is 1 when a step that must succeed did not.
 */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "dacta.h"

/* Parameter 4: the reader's buzzer ("buzzer" "on"), "true" or "false". */
#define PARAMETER_BUZZER 4

static int failed = 0;

/* One step: the call, its code and message, then what came of it. */
#if defined(__GNUC__)
__attribute__((format(printf, 4, 5)))
#endif
static void step(const char* call, int code, int ok, const char* format, ...) {
    char detail[512];
    char* message = NULL;
    va_list args;
    va_start(args, format);
    vsnprintf(detail, sizeof detail, format, args);
    va_end(args);
    const int known = DACTA_GetErrorMessage(code, &message) == 0 && message != NULL;
    printf("%-36s %4d  %s%s%s%s\n", call, code, known ? message : "(no message)", detail[0] ? ": " : "", detail,
           ok ? "" : "   <-- FAILED");
    DACTA_FreeString(message);
    if (!ok) failed = 1;
}

static int write_pgm(const char* path, const unsigned char* pixels, unsigned width, unsigned height) {
    FILE* f = fopen(path, "wb");
    if (f == NULL) return -1;
    fprintf(f, "P5\n%u %u\n255\n", width, height);
    size_t size = (size_t)width * height;
    int ok = fwrite(pixels, 1, size, f) == size;
    return fclose(f) == 0 && ok ? 0 : -1;
}

static int holds(const long long* ids, unsigned count, long long id) {
    for (unsigned i = 0; i < count; ++i)
        if (ids[i] == id) return 1;
    return 0;
}

/* Lists the stored ids. The step succeeds when each of `held` (ended by -1) is
   there and `gone` is not; with `held` null, when there is none. */
static void list_ids(const long long* held, long long gone) {
    long long* ids = NULL;
    unsigned count = 0;
    int code = DACTA_GetTemplateIDs(&ids, &count);
    char text[256] = "no ids";
    if (count > 0) {
        int used = snprintf(text, sizeof text, "%u id%s:", count, count == 1 ? "" : "s");
        for (unsigned i = 0; i < count && used > 0 && (size_t)used < sizeof text; ++i)
            used += snprintf(text + used, sizeof text - (size_t)used, " %lld", ids[i]);
    }
    int ok = code >= 0 && !holds(ids, count, gone);
    if (held == NULL) ok = ok && count == 0;
    for (; held != NULL && *held != -1; ++held) ok = ok && holds(ids, count, *held);
    step("DACTA_GetTemplateIDs", code, ok, "%s", text);
    DACTA_FreeIDArray(ids);
}

static void enrol(long long id) {
    char call[64];
    snprintf(call, sizeof call, "DACTA_CaptureAndEnroll(%lld)", id);
    int code = DACTA_CaptureAndEnroll(id);
    step(call, code, code == 0, code == 0 ? "the finger on the sensor enrolled as id %lld" : "id %lld not enrolled",
         id);
}

/* Reads the buzzer parameter into `value` (at most `size` bytes with the NUL). */
static int read_buzzer(char* value, size_t size) {
    char* text = NULL;
    int code = DACTA_GetParameter(PARAMETER_BUZZER, &text);
    snprintf(value, size, "%s", text != NULL ? text : "");
    DACTA_FreeString(text);
    return code;
}

int main(int argc, char** argv) {
    const char* out = argc > 2 ? argv[2] : "fingerprint.pgm";
    int code;
    printf("libdacta demo: one session with the reader; per call its result code, message and result\n");
    if (argc > 1) {
        code = DACTA_SetSerialCommPort(argv[1]);
        step("DACTA_SetSerialCommPort", code, code == 0, "port %s", argv[1]);
    }
    code = DACTA_Init();
    step("DACTA_Init", code, code >= 0, code >= 0 ? "connected to the reader" : "no reader");
    if (code < 0) return 1;

    /* The image of the finger on the sensor, as a file. */
    unsigned char* image = NULL;
    unsigned width = 0, height = 0;
    code = DACTA_CaptureImage(&image, &width, &height);
    if (code == 0 && image != NULL) {
        int saved = write_pgm(out, image, width, height) == 0;
        step("DACTA_CaptureImage", code, saved, saved ? "%u x %u pixels, saved as %s" : "%u x %u pixels, %s not written",
             width, height, out);
    } else {
        step("DACTA_CaptureImage", code, 0, "no image");
    }
    DACTA_FreeByteArray(image);

    /* Two fingers into the reader's store, one after the other. */
    const long long first = 1, second = 2, copy = 3;
    enrol(first);
    enrol(second);
    const long long both[] = {first, second, -1};
    list_ids(both, -1);

    /* Who is on the sensor now, and how well it matches its own and another template. */
    long long found = -1;
    int value1 = 0, value2 = 0;
    code = DACTA_CaptureAndIdentify(&found, &value1, &value2);
    int identified = code == 0 && (found == first || found == second);
    if (identified) {
        step("DACTA_CaptureAndIdentify", code, 1, "the finger on the sensor is id %lld, score %d (second value %d)",
             found, value1, value2);
    } else {
        step("DACTA_CaptureAndIdentify", code, 0, "not identified as id %lld or %lld", first, second);
        found = first;
    }
    const long long other = found == first ? second : first;
    char call[64];
    snprintf(call, sizeof call, "DACTA_CaptureAndMatch(%lld)", found);
    code = DACTA_CaptureAndMatch(found, &value1, &value2);
    step(call, code, code == 0, "the finger on the sensor against id %lld: score %d (second value %d)", found, value1,
         value2);
    snprintf(call, sizeof call, "DACTA_CaptureAndMatch(%lld)", other);
    code = DACTA_CaptureAndMatch(other, &value1, &value2);
    step(call, code, 1, "against id %lld, another finger: score %d (second value %d)", other, value1, value2);

    /* A template out of the store and back in under another id. */
    char* templ = NULL;
    snprintf(call, sizeof call, "DACTA_GetTemplate(%lld)", found);
    code = DACTA_GetTemplate(found, &templ);
    if (templ == NULL) step(call, code, 0, "no template");
    if (templ != NULL) {
        step(call, code, code == 0, "%zu characters: %.24s...", strlen(templ), templ);
        snprintf(call, sizeof call, "DACTA_SaveTemplate(%lld)", copy);
        code = DACTA_SaveTemplate(copy, templ);
        step(call, code, code >= 0, "the template of id %lld stored as id %lld", found, copy);
        int score = 0;
        snprintf(call, sizeof call, "DACTA_MatchTemplateByID(%lld)", copy);
        code = DACTA_MatchTemplateByID(copy, templ, &score);
        step(call, code, code == 0, "id %lld against the template fetched: score %d", copy, score);
    }
    DACTA_FreeString(templ);

    /* A parameter read, changed, read again and set back. */
    char before[64], after[64];
    code = read_buzzer(before, sizeof before);
    step("DACTA_GetParameter(4)", code, code == 0 && before[0] != '\0', "buzzer on is \"%s\"", before);
    if (code == 0 && before[0] != '\0') {
        const char* changed = strcmp(before, "true") == 0 ? "false" : "true";
        code = DACTA_SetParameter(PARAMETER_BUZZER, changed);
        step("DACTA_SetParameter(4)", code, code == 0, "buzzer on set to \"%s\"", changed);
        code = read_buzzer(after, sizeof after);
        step("DACTA_GetParameter(4)", code, code == 0 && strcmp(after, changed) == 0, "buzzer on is \"%s\"", after);
        code = DACTA_SetParameter(PARAMETER_BUZZER, before);
        step("DACTA_SetParameter(4)", code, code == 0, "buzzer on set back to \"%s\"", before);
    }

    /* What the reader says it is. */
    char *identity1 = NULL, *identity2 = NULL, *identity3 = NULL;
    code = DACTA_GetDeviceInfo(&identity1, &identity2, &identity3);
    step("DACTA_GetDeviceInfo", code, code == 0 && identity1 != NULL, "\"%s\", \"%s\", \"%s\"",
         identity1 ? identity1 : "", identity2 ? identity2 : "", identity3 ? identity3 : "");
    DACTA_FreeString(identity1);
    DACTA_FreeString(identity2);
    DACTA_FreeString(identity3);

    /* One template deleted, then all. */
    snprintf(call, sizeof call, "DACTA_DeleteTemplate(%lld)", second);
    code = DACTA_DeleteTemplate(second);
    step(call, code, code == 0, "id %lld deleted", second);
    const long long left[] = {first, copy, -1};
    list_ids(left, second);
    code = DACTA_DeleteAllTemplates();
    step("DACTA_DeleteAllTemplates", code, code == 0, "every template deleted");
    list_ids(NULL, -1);

    code = DACTA_Terminate();
    step("DACTA_Terminate", code, code == 0, "disconnected");
    puts(failed ? "the session FAILED" : "the session succeeded");
    return failed ? 1 : 0;
}
