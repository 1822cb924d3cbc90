// A game file that reaches past its layers.
#include <string>
#include <SDL2/SDL.h>
#include "render/renderer.h"
