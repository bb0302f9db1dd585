// What kvz --help prints, and the short usage shown with a usage error.
#pragma once

extern const char kKvzUsage[];
extern const char kKvzHelp[];
