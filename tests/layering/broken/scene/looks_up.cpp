// A scene file that includes the game above it.
#include "engine/engine.h"
#include <glm/glm.hpp>
