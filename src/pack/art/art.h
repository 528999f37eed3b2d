#pragma once

// Pack-time drawing: the courseware's backgrounds, paintings, buttons and marks, drawn with cairo
// into ARGB32 image surfaces in the palette of palette.h. Every function is deterministic: the
// same arguments give the same pixels. Bad arguments throw std::invalid_argument.
//
// One header for all of it; the pieces live in pack/art/, one concept a file pair.

#include "pack/art/buttons.h"
#include "pack/art/fonts.h"
#include "pack/art/marks.h"
#include "pack/art/painting.h"
#include "pack/art/panels.h"
#include "pack/art/shell.h"
#include "pack/art/surface.h"
