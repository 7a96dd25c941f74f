#pragma once
// Moved to common/mdlKeireki.h (and the menu to common/widgets/HistoryMenu.h); this forwarding
// header goes once every file includes the new paths.
#include "common/mdlKeireki.h"
#include "common/widgets/HistoryMenu.h"

namespace scoring {
namespace mdlKeireki = common::mdlKeireki;
}
