// The kvz command line, callable in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs one kvz command. args are the arguments after the program name; in is
// what "build -" reads. Results go to out, messages to err. Returns the exit
// code (see KvzExit). Never shows UI; catches every exception of its own.
int RunKvz(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
