#include "platform/xml.h"
