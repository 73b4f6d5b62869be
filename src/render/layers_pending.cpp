// Layers still to be drawn. Each is called at its place in the world's
// layering or the frame's composition; until it is filled in, the layer
// shows nothing.
#include "render/layers_pending.h"

namespace vt::gfx {


}  // namespace vt::gfx
