#pragma once
// The grid: its data (GridModel.h, no widgets) and the table view that shows it (GridView.h).
// Code that only fills, sorts or reads grids includes GridModel.h.
#include "platform/GridModel.h"
#include "platform/GridView.h"
