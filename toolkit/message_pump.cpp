/*
 * Fetches messages with GetMessageA, counts failed fetches inside a time window to tell a lost
 * queue from occasional failures, and dispatches after the windows' objects have had their
 * pre-translation.
 */
#include "message_pump.h"

#include "wnd.h"

CMessagePump::Fetch CMessagePump::Next(MSG* msg) noexcept {
  for (;;) {
    const BOOL got = GetMessageA(msg, nullptr, 0, 0);
    if (got == 0) return Fetch::quit;
    if (got != -1) {
      m_failures = 0;
      return Fetch::message;
    }
    const DWORD now = GetTickCount();
    // A new window starts on the first failure, or once 2000 ms have passed since the last one
    // began; unsigned subtraction stays right when the tick count wraps. 10000 failures inside one
    // window mean lost.
    if (m_failures == 0 || now - m_failingSince > kFailureWindowMs) {
      m_failures = 0;
      m_failingSince = now;
    }
    if (++m_failures >= kMaxFailures) return Fetch::lost;
  }
}

void CMessagePump::Dispatch(MSG* msg) noexcept {
  if (CWnd::WalkPreTranslateTree(msg)) return;
  TranslateMessage(msg);
  DispatchMessageA(msg);
}
