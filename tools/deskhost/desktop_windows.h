// The windows a shell desktop has and a desktop server looks for:
// "Progman" > "SHELLDLL_DefView" > "SysListView32", covering the screen at
// the bottom of the z-order, all owned by the calling thread.
#pragma once

#include <windows.h>

#include <string>

#include "handle.h"

class DesktopWindows {
 public:
  // Creates the three windows, still hidden. images must outlive them (the
  // view shares it rather than owning it).
  bool Create(bool autoArrange, HIMAGELIST images, std::string& error);
  // Shows them without activating them; the icon view discards positions
  // set before this.
  void Show();
  // Tells the outside that every icon is in place and commands are taken.
  void MarkReady();

  // Gives the windows up without destroying them.
  void Release() noexcept { m_progman.release(); }
  HWND progman() const noexcept { return m_progman.get(); }
  HWND listView() const noexcept { return m_listView; }

 private:
  unique_hwnd m_progman;  // its children go with it
  HWND m_listView = nullptr;
};
