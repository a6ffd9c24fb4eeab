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

/* Frame */
DACTA_API int DACTA_SetSerialCommPort(const char* port);
DACTA_API int DACTA_Init(void);
DACTA_API int DACTA_Terminate(void);
DACTA_API int DACTA_GetErrorMessage(int code, char** message);
DACTA_API int DACTA_FreeByteArray(unsigned char* buffer);
DACTA_API int DACTA_FreeString(char* string);
DACTA_API int DACTA_FreeIDArray(long long* array);

/* Captures */
DACTA_API int DACTA_CaptureImage(unsigned char** image, unsigned int* width, unsigned int* height);
DACTA_API int DACTA_CheckFingerprint(unsigned char** image, unsigned int* width, unsigned int* height);
DACTA_API int DACTA_CaptureRawImage(unsigned char** image, unsigned int* width, unsigned int* height);
DACTA_API int DACTA_CaptureAdjustedImage(unsigned char** image, unsigned int* width, unsigned int* height);
DACTA_API int DACTA_CaptureImageAndTemplate(char** templateText, unsigned char** image, unsigned int* width,
                                            unsigned int* height, int* quality);
DACTA_API int DACTA_ExtractTemplateFromImage(unsigned int width, unsigned int height, const unsigned char* image,
                                             char** templateText, int* quality);

/* Template store */
DACTA_API int DACTA_CaptureAndEnroll(long long id);
DACTA_API int DACTA_SaveTemplate(long long id, const char* templateText);
DACTA_API int DACTA_GetTemplate(long long id, char** templateText);
DACTA_API int DACTA_GetTemplateIDs(long long** ids, unsigned int* count);
DACTA_API int DACTA_DeleteTemplate(long long id);
DACTA_API int DACTA_DeleteAllTemplates(void);

/* Matching */
DACTA_API int DACTA_CaptureAndMatch(long long id, int* firstValue, int* secondValue);
DACTA_API int DACTA_CaptureAndIdentify(long long* id, int* firstValue, int* secondValue);
DACTA_API int DACTA_MatchTemplates(const char* firstTemplate, const char* secondTemplate, int* score);
DACTA_API int DACTA_MatchTemplateByID(long long id, const char* templateText, int* score);
DACTA_API int DACTA_MergeTemplates(const char* firstTemplate, const char* secondTemplate, const char* thirdTemplate,
                                   char** merged);

/* Parameters */
DACTA_API int DACTA_SetParameter(int parameter, const char* value);
DACTA_API int DACTA_GetParameter(int parameter, char** value);

/* Firmware */
DACTA_API int DACTA_UpdateFirmware(const char* fileName);

/* Device management */
/* The reader's three identification texts; each is null when empty or when the
   reply did not validate, else freed with DACTA_FreeString. */
DACTA_API int DACTA_GetDeviceInfo(char** identity1, char** identity2, char** identity3);
DACTA_API int DACTA_SetRsxxxMode(int mode);
DACTA_API int DACTA_SetSerialBaudrate(int baudrate);
DACTA_API int DACTA_CancelCapture(void);

/* Factory */
DACTA_API int DACTA_WriteSerial(const char* serialNumber, const char* date);
DACTA_API int DACTA_CalibrateSensor(int x, int y, int width, int height);
DACTA_API int DACTA_FinalizeManufacturing(void);
/* The key is not kept after the call. */
DACTA_API int DACTA_EraseBoot(const char* key);

#ifdef __cplusplus
}

/* 0 when the reader found last is still plugged in, else -1. C++ linkage. */
DACTA_API int DispositivoNuboConectado();
#endif

#endif
