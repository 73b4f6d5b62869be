// Not compiled: a chambers unit that keeps to its layer.
#include "chambers/world.h"
#include "core/util.h"
