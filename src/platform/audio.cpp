#include "platform/audio.h"
