// kvz: a command-line tool over the layout store.
#include <cstdio>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "kvz.h"
#include "stdio_streambuf.h"

int main(int argc, char** argv) {
  try {
#ifdef _WIN32
    // Text mode would turn "\n" into "\r\n" and stop reading input at 0x1A:
    // output and input are then the same bytes on every platform.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    StdioStreambuf inBuffer(stdin), outBuffer(stdout), errBuffer(stderr);
    std::istream in(&inBuffer);
    std::ostream out(&outBuffer), err(&errBuffer);
    return RunKvz(args, in, out, err);
  } catch (...) {
    // RunKvz catches its own; this is for building the arguments.
    std::fputs("kvz: out of memory\n", stderr);
    return 3;
  }
}
