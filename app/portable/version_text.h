// The program's version text as the about box shows it.
#pragma once

#include <cstdint>
#include <string>

// "%d.%d%d" of the high and low words of the most significant file version
// number and the high word of the least significant one: 3.0.1.0 gives
// "3.01", 2.5.12.0 gives "2.512".
std::string FormatVersionText(std::uint32_t fileVersionMS, std::uint32_t fileVersionLS);
