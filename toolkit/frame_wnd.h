// CFrameWnd: a top-level window of our own class, created by LoadFrame. Its
// popup menus get the command-update pass: before one opens, each command
// item is enabled or greyed as OnUpdateCommand answers.
#pragma once

#include <windows.h>

#include <optional>

#include "wnd.h"

// The toolkit's "add the document name to the title" frame flag. There are
// no documents here; it is kept because callers rely on the style numbers.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd : public CWnd {
 public:
  CFrameWnd() noexcept = default;

  // Creates the window, not shown: its text is the string resource
  // `resourceId`, its icon the icon resource of that id (when one exists),
  // its style `style` as PreCreateWindow leaves it. False when the window was
  // not created, also when WM_CREATE answered -1.
  bool LoadFrame(UINT resourceId, DWORD style, HWND parent = nullptr) noexcept;

  // When this window is destroyed the thread's message loop ends.
  void SetEndsMessageLoop(bool ends) noexcept { m_endsMessageLoop = ends; }

 protected:
  // May change the creation parameters; false cancels the creation.
  virtual bool PreCreateWindow(CREATESTRUCTA& cs);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() noexcept override;
  // Whether command `id` is enabled now; nullopt leaves its menu item as it is.
  virtual std::optional<bool> OnUpdateCommand(UINT id);

 private:
  void UpdateMenuCommands(HMENU popup) noexcept;

  bool m_endsMessageLoop = false;
};
