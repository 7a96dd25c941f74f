#pragma once
// Moved to common/widgets/fomFileKeireki.h; this forwarding header goes once every file includes
// the new path.
#include "common/widgets/fomFileKeireki.h"

namespace scoring {
using common::fomFileKeireki;
}
