// The command line that opens a document in the browser registered for web
// pages, built from the browser's registered open command.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The command line buffer, terminating zero included: room for a registered
// command (at most 260 bytes), a blank, quotes and a long path.
constexpr std::size_t kCommandLineCapacity = 1024;

// `command` cut at the placeholder ("%1" in double quotes: at its opening
// quote; else %1 alone; else kept whole), then a blank and `target`, quoted
// when it holds a blank or tab so that it stays one argument.
// Returns false, leaving `commandLine` empty, when the result and its zero
// would not fit in kCommandLineCapacity or `target` holds a double quote
// (it could not be passed as one argument).
bool BuildBrowserCommandLine(std::string_view command, std::string_view target,
                             std::string& commandLine);
