// The browser of the OpenDocument tests: writes its command line and then
// its arguments, one a line, to the file named by KV_ARGV_PROBE_OUT.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("KV_ARGV_PROBE_OUT");
  if (!out) return 2;
  // Written aside and renamed, so that the test never reads half a report.
  std::string part = std::string(out) + ".part";
  FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return 1;
  std::fprintf(f, "%s\n", GetCommandLineA());
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return MoveFileA(part.c_str(), out) ? 0 : 1;
}
