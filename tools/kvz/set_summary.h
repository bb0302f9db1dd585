// The counts kvz reports for a set: "2 users, 3 resolutions, 17 icons".
#pragma once

#include <string>

#include "kelvane_set.h"

std::string SummarizeSet(const CKelvaneSet& set);
