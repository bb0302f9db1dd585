// Screen pixels, real input and artefacts for the tests of what a person
// sees: dialogs and menus on the test display.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "handle.h"

namespace ui_test {

// Polls `done` every 10 ms for at most timeoutMs.
template <class Condition>
bool WaitUntil(Condition done, DWORD timeoutMs = 5000) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(10);
  }
}

// A copy of part of the screen, pixels as COLORREF.
class Capture {
 public:
  Capture() = default;
  // `area` in screen coordinates.
  static Capture Of(const RECT& area) {
    unique_screen_dc screen(GetDC(nullptr));
    return FromDc(screen.get(), area);
  }
  // `area` of any device context.
  static Capture FromDc(HDC source, const RECT& area) {
    Capture capture;
    capture.m_width = area.right - area.left;
    capture.m_height = area.bottom - area.top;
    if (capture.m_width <= 0 || capture.m_height <= 0) return Capture();
    unique_memory_dc memory(CreateCompatibleDC(source));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = capture.m_width;
    info.bmiHeader.biHeight = -capture.m_height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    unique_hbitmap bitmap(CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !memory) return Capture();
    HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, capture.m_width, capture.m_height, source, area.left, area.top, SRCCOPY);
    SelectObject(memory.get(), old);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    capture.m_pixels.assign(pixels, pixels + static_cast<size_t>(capture.m_width) * capture.m_height);
    return capture;
  }
  static Capture OfWindow(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return Of(rect);
  }
  static Capture OfClient(HWND window) {
    RECT rect;
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return Of(rect);
  }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Empty() const { return m_pixels.empty(); }
  // x, y relative to the captured area.
  COLORREF At(int x, int y) const {
    const DWORD p = m_pixels[static_cast<size_t>(y) * m_width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Pixels of `colour` inside `r` (relative coordinates, clipped).
  int Count(COLORREF colour, RECT r) const {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, m_height); ++y)
      for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, m_width); ++x)
        if (At(x, y) == colour) ++n;
    return n;
  }
  int Count(COLORREF colour) const { return Count(colour, {0, 0, m_width, m_height}); }

  // A 24-bit BMP for a person to look at.
  bool Save(const std::string& path) const {
    const DWORD stride = (static_cast<DWORD>(m_width) * 3 + 3) & ~3u;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = m_width;
    header.biHeight = m_height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(m_height);
    std::vector<unsigned char> rows(stride * static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        const COLORREF c = At(x, m_height - 1 - y);
        unsigned char* p = &rows[y * stride + x * 3];
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
      }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&header, sizeof header, 1, out) == 1 &&
              std::fwrite(rows.data(), rows.size(), 1, out) == 1;
    ok = std::fclose(out) == 0 && ok;
    return ok;
  }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<DWORD> m_pixels;
};

// <KV_SOURCE_DIR>/build/<folder>/<name>: screenshots kept for a person to
// look at.
inline std::string ArtefactPath(const std::string& name, const std::string& folder = "ui") {
  const char* source = std::getenv("KV_SOURCE_DIR");
  const std::string root = std::string(source != nullptr ? source : ".") + "/build";
  CreateDirectoryA(root.c_str(), nullptr);
  CreateDirectoryA((root + "/" + folder).c_str(), nullptr);
  return root + "/" + folder + "/" + name;
}

// A pointer event at a screen point, with the buttons of `buttons`.
inline INPUT PointerAt(POINT at, DWORD buttons) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = (at.x * 65536 + 65535) / GetSystemMetrics(SM_CXSCREEN);
  input.mi.dy = (at.y * 65536 + 65535) / GetSystemMetrics(SM_CYSCREEN);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
  return input;
}

// Wine moves the pointer in its own time: a click sent before the move has
// arrived lands where the pointer was (on a caption, a right click there
// opens the system menu).
inline void MouseTo(POINT at) {
  INPUT move = PointerAt(at, 0);
  SendInput(1, &move, sizeof move);
  WaitUntil([&] {
    POINT now{};
    return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
  });
  Sleep(100);
}

// Each button event carries the position too: a late pointer event of
// Wine's own may still move the pointer in between.
inline void MouseButton(POINT at, DWORD flags) {
  INPUT event = PointerAt(at, flags);
  SendInput(1, &event, sizeof event);
}

inline void ClickAt(POINT at, DWORD down, DWORD up) {
  MouseTo(at);
  INPUT clicks[2] = {PointerAt(at, down), PointerAt(at, up)};
  SendInput(2, clicks, sizeof(INPUT));
}

inline void LeftClickAt(POINT at) { ClickAt(at, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }
inline void RightClickAt(POINT at) { ClickAt(at, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }

inline POINT CentreOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Presses the keys in order and lets them go in reverse: {VK_MENU, 'Y'} is
// Alt+Y.
inline void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> events;
  for (WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    events.push_back(down);
  }
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *--it;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    events.push_back(up);
  }
  SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

}  // namespace ui_test
