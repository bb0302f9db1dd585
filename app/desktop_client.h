// Bounds of the desktop client's conversation with the desktop server. A
// hung or dead desktop costs at most these, never the program's life.
#pragma once

struct DesktopRequestTimeouts {
  unsigned readyMs = 5000;     // for the server window to announce itself
  unsigned requestMs = 120000; // for one save or restore: a large desktop is legitimate work
  unsigned closeMs = 5000;     // for the server window to close
};

// The bounds every request uses from now on (tests shorten them).
void SetDesktopRequestTimeouts(const DesktopRequestTimeouts& timeouts);
const DesktopRequestTimeouts& GetDesktopRequestTimeouts();
