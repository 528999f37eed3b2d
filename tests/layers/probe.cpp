// Compiled with one layer's include directories: the first header is one the layer may use
// and must be found; the second belongs to a layer it may not use and must not be.
#include SHICI_ALLOWED
#include SHICI_FORBIDDEN
