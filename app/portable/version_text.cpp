/*
 * Joins the file version's major, a dot, then minor and build run together.
 */
#include "version_text.h"

std::string FormatVersionText(std::uint32_t fileVersionMS, std::uint32_t fileVersionLS) {
  return std::to_string(fileVersionMS >> 16) + '.' + std::to_string(fileVersionMS & 0xFFFFu) +
         std::to_string(fileVersionLS >> 16);
}
