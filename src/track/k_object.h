// The scenery of a track: TKObject, one mesh of an OBJECT record, and TProxy, one more placement of
// such a mesh from a PROXY record.
#pragma once

#include <cstdint>

#include "scene/free_form.h"
#include "scene/objects.h"

namespace kvr {

// A scenery mesh; its model coordinates are world coordinates. Its children are its animation
// frames, frame k being child k.
class TKObject : public TGLFreeForm {
 public:
  uint8_t HighDetail = 0;
  uint8_t Animated = 0;
  uint8_t Looped = 0;  // restart the animation instead of running it back
  uint8_t Opaque = 0;
  uint8_t IsMaster = 0;  // hidden, drawn only through proxies
};

// One placement of a TKObject. An animated proxy shows frame Frame of its AnimationMaster.
class TProxy : public TGLProxyObject {
 public:
  uint8_t HighDetail = 0;
  uint8_t Animated = 0;
  uint8_t Looped = 0;
  ObjectRef<TKObject> AnimationMaster;  // the object whose children are the frames
  int8_t Frame = 0;                     // current frame index
  int8_t FrameStep = 1;                 // +1 or -1
};

}  // namespace kvr
