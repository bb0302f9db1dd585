// Started by the release tests under the same Wine version setting as the
// shipped programs: exits with GetVersion()'s value, so a setting that did not
// reach a program shows here instead of letting every release row pass.
#include <windows.h>

int main() { return static_cast<int>(GetVersion()); }
