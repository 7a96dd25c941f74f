#pragma once
// The scoring program's version window: the shared one, under its own title "ﾊﾞｰｼﾞｮﾝ情報".
#include "common/widgets/fomVerjon.h"

namespace scoring {

using common::fomVerjon;
using common::kVersionMajor;
using common::kVersionMinor;
using common::kVersionRevision;
using common::versionLine;

} // namespace scoring
