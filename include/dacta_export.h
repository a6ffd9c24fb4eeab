/* Export macro of libdacta: what it marks is part of the library's interface. */
#ifndef DACTA_EXPORT_H
#define DACTA_EXPORT_H

#if defined(_WIN32)
#  if defined(DACTA_BUILDING)
#    define DACTA_API __declspec(dllexport)
#  elif defined(DACTA_STATIC)
#    define DACTA_API
#  else
#    define DACTA_API __declspec(dllimport)
#  endif
#else
#  define DACTA_API __attribute__((visibility("default")))
#endif

#endif
