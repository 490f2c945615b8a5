// The movie command of the map-and-screen family.
#pragma once

#include "interpreter/KyrCommandTable.h"

// PlayMovie: string file, p0 direct-or-variables, p1 x, p2 y, p3 width, p4 height. Returns when the
// movie has ended; a movie that cannot be played is skipped with one line on stderr.
TKyrCommandFunction CmdPlayMovie;
