// Paths for tests that start deskhost.exe under Wine, where the environment
// holds Unix paths and the program needs Windows ones.
#pragma once

#include <string>

// Wine maps the Unix root as drive Z:, so "/work/main" is "Z:\work\main".
// Anything not starting with '/' is returned as it is.
std::string WindowsPathOf(const std::string& path);

// deskhost.exe: the environment's KV_DESKHOST_EXE when set, else
// <KV_SOURCE_DIR>/dist/win32/deskhost.exe (kv_test sets KV_SOURCE_DIR); empty
// when neither is set.
std::string DeskhostExePath();
