#include "platform/mp3_player.h"
