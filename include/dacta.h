/*
 * libdacta: the C interface of the fingerprint reader driver.
 *
 * Every function returns a result code: 0 success, 1 to 3 notices, negative
 * errors; DACTA_GetErrorMessage gives each code's message. Buffers the library
 * hands out belong to the caller and go back through the matching free function.
 * Device functions connect on demand; DACTA_Init is optional.
 *
 * Threads: DACTA_Init, DACTA_Terminate and DACTA_SetSerialCommPort wait for a
 * device operation running on another thread to end. A capture waiting for a
 * finger ends on DACTA_CancelCapture or when the reader is unplugged.
 *
 * Windows (dacta.dll, 32-bit):
 * - Every export uses the cdecl calling convention. The DACTA_ functions are
 *   exported undecorated (no leading underscore, no @n), for any toolchain's
 *   host. DispositivoNuboConectado and the classes carry the GCC (mingw-w64)
 *   mangling: only hosts built with the same toolchain can link them.
 * - A fixed port above COM9 must be given as \\.\COM10 (in C source
 *   "\\\\.\\COM10"): a bare "COM10" does not open, and the library adds no
 *   prefix to a name it is given.
 * - dacta.dll needs the toolchain runtime installed beside it (libgcc_s_dw2-1.dll,
 *   libstdc++-6.dll, libwinpthread-1.dll); keep them in the host program's
 *   folder with dacta.dll. A C++ host of the same toolchain shares them with
 *   the library, which lets exceptions pass between the two.
 */
#ifndef DACTA_H
#define DACTA_H

#include "dacta_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Codes the library gives itself, besides the reader's own codes:
 *   -1  no valid reply (a reply that does not parse, a reader unplugged while
 *       waiting), a null input string, or any other failure inside the library
 *   -3  a null output pointer: refused before anything is sent
 *   -4  invalid inputs: nothing is sent (an unknown parameter id, a value that
 *       fails its check, host text holding '|', '\r' or '\n', a file that cannot
 *       be read)
 *   -7  the reader reported success but a payload failed its CRC-32 check
 *   -8  no serial port could be made ready (no reader found, port not opened)
 * Outputs: images are new byte arrays of width x height pixels, row after row,
 * freed with DACTA_FreeByteArray; texts are new NUL-terminated strings freed with
 * DACTA_FreeString; id lists are new arrays freed with DACTA_FreeIDArray. An empty
 * result is a null pointer (an image: null with width and height 0).
 */

/* ---- Frame ---- */

/* Fixes the port to open (such as "/dev/ttyACM0", "COM3" or "\\.\COM10") instead
   of discovering the reader; takes effect at the next connection. -3 for a null or
   empty name. */
DACTA_API int DACTA_SetSerialCommPort(const char* port);
/* Connects now: 0, 1 when already initialized, -2 when no reader could be opened,
   -1 on failure. Optional: every device function connects on demand. */
DACTA_API int DACTA_Init(void);
/* Closes the port; the next device function connects again. 0. */
DACTA_API int DACTA_Terminate(void);
/* The fixed English message of a result code, freed with DACTA_FreeString;
   -15 for a code that has none (the output is untouched), -3 for a null output. */
DACTA_API int DACTA_GetErrorMessage(int code, char** message);
/* Free what the library handed out: 0, or -1 for a null pointer. */
DACTA_API int DACTA_FreeByteArray(unsigned char* buffer);
DACTA_API int DACTA_FreeString(char* string);
DACTA_API int DACTA_FreeIDArray(long long* array);

/* ---- Capture ---- */

/* Capture a fingerprint image: the image and its size, or null with 0 x 0 when
   there is none. CaptureImage waits for a finger, CheckFingerprint takes the sensor
   at once; both drop the last 20 rows of an image taller than 300 rows. The raw and
   the adjusted image come whole. An image that failed its checksum is handed out
   with -7; one shorter than its sizes is not handed out (-7). -3, -7, -8. */
DACTA_API int DACTA_CaptureImage(unsigned char** image, unsigned int* width, unsigned int* height);
DACTA_API int DACTA_CheckFingerprint(unsigned char** image, unsigned int* width, unsigned int* height);
DACTA_API int DACTA_CaptureRawImage(unsigned char** image, unsigned int* width, unsigned int* height);
DACTA_API int DACTA_CaptureAdjustedImage(unsigned char** image, unsigned int* width, unsigned int* height);
/* Captures an image with its template (base64 text) and the template's quality.
   Without a whole image nothing is handed out (null, 0 x 0, quality 0). -3, -7, -8. */
DACTA_API int DACTA_CaptureImageAndTemplate(char** templateText, unsigned char** image, unsigned int* width,
                                            unsigned int* height, int* quality);
/* Sends the host's width x height image and hands out the template the reader
   extracts and its quality (null and 0 when the quality is 0). -3 for a null image
   with pixels to read, -4 for more than 4294967295 pixels, -7, -8. */
DACTA_API int DACTA_ExtractTemplateFromImage(unsigned int width, unsigned int height, const unsigned char* image,
                                             char** templateText, int* quality);

/* ---- Template store (the reader's database; ids are 64-bit, 0 included) ---- */

/* Captures a finger and enrols it under `id`. -7 for a reply of the wrong shape, -8. */
DACTA_API int DACTA_CaptureAndEnroll(long long id);
/* Stores a template (base64 text) under `id`. -1 for a null template, -4 for one
   holding '|', '\r' or '\n', -8. */
DACTA_API int DACTA_SaveTemplate(long long id, const char* templateText);
/* The template stored under `id`, or null; with -7 when its checksum failed.
   -3, -8. */
DACTA_API int DACTA_GetTemplate(long long id, char** templateText);
/* The ids in the database: a new array and its count, or null and 0 (also for a
   list that does not add up, which gives -1). -3, -8. */
DACTA_API int DACTA_GetTemplateIDs(long long** ids, unsigned int* count);
/* Deletes one template, or all of them. -8. */
DACTA_API int DACTA_DeleteTemplate(long long id);
DACTA_API int DACTA_DeleteAllTemplates(void);

/* ---- Matching ---- */

/* Captures a finger and matches it against the template under `id`: the reader's
   two values, 0 and 0 when no reply was parsed. -3, -8 (outputs 0). */
DACTA_API int DACTA_CaptureAndMatch(long long id, int* firstValue, int* secondValue);
/* Captures a finger and identifies it in the database: the id found and the
   reader's two values, written only when an id of 0 or more was identified
   (otherwise the caller's values stay). -3, -8. */
DACTA_API int DACTA_CaptureAndIdentify(long long* id, int* firstValue, int* secondValue);
/* The score of two templates; 0 when no reply was parsed or nothing was sent.
   -1 for a null template, -3, -4 for template text holding '|', '\r' or '\n', -8. */
DACTA_API int DACTA_MatchTemplates(const char* firstTemplate, const char* secondTemplate, int* score);
/* The score of a template against the one stored under `id`; the caller's score
   stays on -1 (null template), -4 and -8. -3. */
DACTA_API int DACTA_MatchTemplateByID(long long id, const char* templateText, int* score);
/* Merges three templates into one, freed with DACTA_FreeString; null when empty or
   on failure; with -7 when its checksum failed. -1 for a null template, -3, -4, -8. */
DACTA_API int DACTA_MergeTemplates(const char* firstTemplate, const char* secondTemplate, const char* thirdTemplate,
                                   char** merged);

/* ---- Parameter (the reader's numbered settings: ids 1, 2 and 4 to 12) ---- */

/* Writes a setting. -1 for a null value, -4 for an unknown id or a value that fails
   the setting's check (nothing sent), -8. */
DACTA_API int DACTA_SetParameter(int parameter, const char* value);
/* Reads a setting as text, freed with DACTA_FreeString (null when none came).
   -3, -4 for an unknown id, -8. */
DACTA_API int DACTA_GetParameter(int parameter, char** value);

/* ---- Firmware ---- */

/* Sends a firmware file to the reader, read once and whole. -3 for a null name,
   -4 for a file that is missing, empty, not a regular file or not read whole
   (nothing sent), -8. */
DACTA_API int DACTA_UpdateFirmware(const char* fileName);

/* ---- Device ---- */

/* The reader's three identification texts; each is null when empty or when the
   reply did not validate, else freed with DACTA_FreeString. -3, -8. */
DACTA_API int DACTA_GetDeviceInfo(char** identity1, char** identity2, char** identity3);
/* Sets the reader's serial-interface mode; the reader's code. -8. */
DACTA_API int DACTA_SetRsxxxMode(int mode);
/* Tells the reader a baud rate; the host side of the port keeps its rate. No reply
   is awaited, also while another thread's operation runs (the line goes right after
   that operation's request when it is not out yet): 0, -1 when the line could not
   be written, -8. */
DACTA_API int DACTA_SetSerialBaudrate(int baudrate);
/* Asks the reader to abandon the capture another thread is waiting for, after the
   capture's request when that is not out yet; that capture then returns the
   reader's answer (-20). 0, -1, -8. */
DACTA_API int DACTA_CancelCapture(void);

/* ---- Factory ---- */

/* Writes the serial number and a date. -1 for a null text, -4 for an empty one or
   one holding '|', '\r' or '\n', -8. */
DACTA_API int DACTA_WriteSerial(const char* serialNumber, const char* date);
/* Calibrates the sensor on the rectangle at x, y of width x height. -4 for a
   negative value, -8. */
DACTA_API int DACTA_CalibrateSensor(int x, int y, int width, int height);
/* Ends manufacturing. -8. */
DACTA_API int DACTA_FinalizeManufacturing(void);
/* Sends the boot-erase command with its key; the key is not kept after the call.
   -1 for a null key, -4 for an empty one or one holding '|', '\r' or '\n', -8. */
DACTA_API int DACTA_EraseBoot(const char* key);

#ifdef __cplusplus
}

/* 0 when the reader found last is still plugged in, else -1. C++ linkage. */
DACTA_API int DispositivoNuboConectado();
#endif

#endif
