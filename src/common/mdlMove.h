#pragma once
// Moved to common/widgets/mdlMove.h; this forwarding header goes once every file includes the new
// path.
#include "common/widgets/mdlMove.h"
