// The version export.
#include "pnx07.h"

static const char PNX07_VERSION_TEXT[] = "pnx07-native 1.1 (Musashi 4.60 68000 + TMS32010 + SCN2681)";

// Returns a pointer to static storage, so callers must not free it.
PNX07_API const char* pnx07_version(void) { return PNX07_VERSION_TEXT; }
