// One fetch of a thread's message loop, shared by the application's loop and
// the modal loops of dialogs: a failed GetMessageA is survived, only a lost
// queue ends the loop.
#pragma once

#include <windows.h>

class CMessagePump {
 public:
  enum class Fetch { message, quit, lost };

  // Fetches the next message into *msg; `quit` for WM_QUIT (its code in
  // msg->wParam), `lost` when the queue has failed for good.
  Fetch Next(MSG* msg) noexcept;
  // Pre-translation by the windows' objects, then translation and dispatch.
  static void Dispatch(MSG* msg) noexcept;

 private:
  // Any program can make one fetch fail: Wine answers a sent message it
  // cannot carry (a WM_COPYDATA of about 4 MiB) with a -1 and drops it.
  // Only failures back to back, kMaxFailures within kFailureWindowMs, mean a
  // lost queue: a sender takes far longer per such message than a failed
  // fetch does.
  static constexpr int kMaxFailures = 10000;
  static constexpr DWORD kFailureWindowMs = 2000;

  int m_failures = 0;
  DWORD m_failingSince = 0;
};
