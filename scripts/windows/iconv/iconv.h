/* The small iconv that poppler-cpp needs on Windows, where MinGW has none:
 * only UTF-8 <-> UTF-16LE/UTF-16BE, with iconv's calling conventions. */
#ifndef SALDORA_ICONV_H
#define SALDORA_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

iconv_t iconv_open(const char* tocode, const char* fromcode);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
