// State of the desktop server in each process that maps the library.
#pragma once

#include <windows.h>

#include "quillet.h"

namespace quillet {

struct Messages {
  UINT restore;
  UINT save;
  UINT ready;
};

HINSTANCE Instance() noexcept;
const Messages& RegisteredMessages() noexcept;

// Creates the hidden server window in the calling (desktop) thread.
HWND CreateServerWindow() noexcept;

// Records what the request of the install this process serves did.
void StoreResult(const QUILLETRESULT& result) noexcept;

}  // namespace quillet
