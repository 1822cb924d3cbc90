#include "platform/model_file.h"
