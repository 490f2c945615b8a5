/* The web build's ini reader: line by line into sections and name/value pairs. */
#include "ini.h"

#include <ctype.h>
#include <string.h>

#define INI_MAX_LINE 200
#define MAX_SECTION 50
#define MAX_NAME 50

/* Trims in place by writing terminators backwards from the end; an empty or all-blank string ends
   up empty, with p never moving before s. */
static char* rstrip(char* s) {
  char* p = s + strlen(s);
  while (p > s && isspace((unsigned char)(*--p))) *p = '\0';
  return s;
}

static char* lskip(const char* s) {
  while (*s && isspace((unsigned char)(*s))) s++;
  return (char*)s;
}

/* The first of `chars` (when given) or the start of a ';' comment that follows whitespace. */
static char* find_chars_or_comment(const char* s, const char* chars) {
  /* Starts at 0, so a ';' in the first position is not a comment: "n=;x" has the value ";x", while
     "n= ;x" has an empty one. */
  int was_space = 0;
  while (*s && (!chars || !strchr(chars, *s)) && !(was_space && *s == ';')) {
    was_space = isspace((unsigned char)(*s));
    s++;
  }
  return (char*)s;
}

/* Truncates silently to size - 1 characters and always terminates; size must be at least 1, since
   size - 1 would wrap at 0. */
static void copy_bounded(char* dest, const char* src, size_t size) {
  size_t i;
  for (i = 0; i < size - 1 && src[i]; i++) dest[i] = src[i];
  dest[i] = '\0';
}

int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user) {
  char line[INI_MAX_LINE];
  char section[MAX_SECTION] = "";
  char prev_name[MAX_NAME] = "";
  int lineno = 0;
  int error = 0;
  while (reader(line, INI_MAX_LINE, stream) != NULL) {
    char* start = line;
    char* end;
    lineno++;
    /* The tests run in order, so a line shorter than three bytes stops at its terminator. */
    if (lineno == 1 && (unsigned char)start[0] == 0xEF && (unsigned char)start[1] == 0xBB &&
        (unsigned char)start[2] == 0xBF)
      start += 3;
    /* Moving start past leading blanks is what lets the continuation test below see indentation as
       start > line. */
    start = lskip(rstrip(start));
    if (*start == ';' || *start == '#') {
      /* a comment line */
    } else if (*prev_name && *start && start > line) {
      /* An indented line continues the value of the name before it, comment and all. */
      if (!handler(user, section, prev_name, start) && !error) error = lineno;
    } else if (*start == '[') {
      end = find_chars_or_comment(start + 1, "]");
      if (*end == ']') {
        *end = '\0';
        copy_bounded(section, start + 1, sizeof section);
        *prev_name = '\0';
      } else if (!error) {
        error = lineno;
      }
    } else if (*start) {
      /* The first separator wins: "a:b=c" gives name "a" and value "b=c". */
      end = find_chars_or_comment(start, "=:");
      if (*end == '=' || *end == ':') {
        char* name;
        char* value;
        *end = '\0';
        name = rstrip(start);
        value = end + 1;
        /* The comment is cut before trimming so that the blanks ahead of it go too: " 5 ; five"
           becomes "5". */
        end = find_chars_or_comment(value, NULL);
        if (*end) *end = '\0';
        value = lskip(value);
        rstrip(value);
        /* Copied because the next read overwrites line, where name points; continuation lines need
           it later. */
        copy_bounded(prev_name, name, sizeof prev_name);
        /* A zero return from the handler marks an error, but parsing goes on and the first error's
           line number is kept. */
        if (!handler(user, section, name, value) && !error) error = lineno;
      } else if (!error) {
        error = lineno;
      }
    }
  }
  return error;
}

static char* read_file_line(char* str, int num, void* stream) { return fgets(str, num, (FILE*)stream); }

/* The file stays open; closing it is up to the caller. */
int ini_parse_file(FILE* file, ini_handler handler, void* user) {
  return ini_parse_stream(read_file_line, file, handler, user);
}

int ini_parse(const char* filename, ini_handler handler, void* user) {
  FILE* file = fopen(filename, "r");
  int error;
  if (!file) return -1;
  error = ini_parse_file(file, handler, user);
  fclose(file);
  return error;
}

typedef struct {
  const char* ptr;
  size_t left;
} string_stream;

/* Follows fgets: keeps the newline, stores at most num - 1 characters and returns NULL once
   nothing is left, which ends the parse loop. */
static char* read_string_line(char* str, int num, void* stream) {
  string_stream* ctx = (string_stream*)stream;
  char* out = str;
  if (ctx->left == 0 || num < 2) return NULL;
  while (num > 1 && ctx->left != 0) {
    char c = *ctx->ptr++;
    ctx->left--;
    *out++ = c;
    if (c == '\n') break;
    num--;
  }
  *out = '\0';
  return str;
}

/* The text is read in place through ctx and never modified, as each line is copied out before
   parsing. */
int ini_parse_string(const char* string, ini_handler handler, void* user) {
  string_stream ctx;
  ctx.ptr = string;
  ctx.left = strlen(string);
  return ini_parse_stream(read_string_line, &ctx, handler, user);
}
