#pragma once
// Moved to common/widgets/mdlResibu.h; this forwarding header goes once every file includes the new
// path.
#include "common/widgets/mdlResibu.h"
