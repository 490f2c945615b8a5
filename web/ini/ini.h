/* The ini reader of the web build: the same functions and behaviour as the Linux build's library
   (sections, name=value or name:value, ';' and '#' comment lines, ';' inline comments after
   whitespace except on indented continuation lines, a byte-order mark, lines of at most 200 bytes). */
#ifndef ZAN_WEB_INI_H
#define ZAN_WEB_INI_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
typedef char* (*ini_reader)(char* str, int num, void* stream);

/* Each returns 0 on success, the number of the first line with an error, or -1/-2 when the
   file cannot be opened or memory runs out. */
int ini_parse(const char* filename, ini_handler handler, void* user);
int ini_parse_file(FILE* file, ini_handler handler, void* user);
int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);
int ini_parse_string(const char* string, ini_handler handler, void* user);

#ifdef __cplusplus
}
#endif

#endif
