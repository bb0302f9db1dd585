// One move-only owner for every kind of Windows handle. Each kind names its
// empty value and how it is closed; nothing is ever closed by hand.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

// Owns one handle of Traits::Type. A traits type supplies Type, Empty() for "no handle" and
// Close() to free one; Close is called only on values other than Empty(), once per owned handle.
template <class Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Type h) noexcept : m_h(h) {}
  // The moved-from object is left empty, so only one owner closes the handle.
  UniqueHandle(UniqueHandle&& other) noexcept : m_h(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    // Closes this object's previous handle; a self-move keeps the handle, since release empties it
    // before reset stores it back.
    reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  Type get() const noexcept { return m_h; }
  explicit operator bool() const noexcept { return m_h != Traits::Empty(); }
  // Gives up ownership without closing: the caller must free the returned handle.
  Type release() noexcept { return std::exchange(m_h, Traits::Empty()); }
  void reset(Type h = Traits::Empty()) noexcept {
    Type old = std::exchange(m_h, h);
    if (old != Traits::Empty()) Traits::Close(old);
  }
  // For out parameters of the functions that create the handle.
  Type* put() noexcept {
    // The held handle is closed first, so a create function writing through the pointer replaces
    // it without a leak.
    reset();
    return &m_h;
  }

 private:
  Type m_h = Traits::Empty();
};

struct HKeyTraits {
  using Type = HKEY;
  static Type Empty() noexcept { return nullptr; }
  static void Close(Type h) noexcept { RegCloseKey(h); }
};
using unique_hkey = UniqueHandle<HKeyTraits>;

struct KernelHandleTraits {
  using Type = HANDLE;
  static Type Empty() noexcept { return nullptr; }
  static void Close(Type h) noexcept { CloseHandle(h); }
};
using unique_handle = UniqueHandle<KernelHandleTraits>;

struct HookTraits {
  using Type = HHOOK;
  static Type Empty() noexcept { return nullptr; }
  // Closing a hook handle removes the hook from its chain.
  static void Close(Type h) noexcept { UnhookWindowsHookEx(h); }
};
using unique_hhook = UniqueHandle<HookTraits>;

// A device context of the screen (GetDC with no window).
struct ScreenDcTraits {
  using Type = HDC;
  static Type Empty() noexcept { return nullptr; }
  // ReleaseDC with a null window pairs with GetDC(nullptr).
  static void Close(Type h) noexcept { ReleaseDC(nullptr, h); }
};
using unique_screen_dc = UniqueHandle<ScreenDcTraits>;

struct WindowTraits {
  using Type = HWND;
  static Type Empty() noexcept { return nullptr; }
  // Closing an owned window destroys it, and with it its child windows.
  static void Close(Type h) noexcept { DestroyWindow(h); }
};
using unique_hwnd = UniqueHandle<WindowTraits>;

struct ImageListTraits {
  using Type = HIMAGELIST;
  static Type Empty() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ImageList_Destroy(h); }
};
using unique_himagelist = UniqueHandle<ImageListTraits>;

// One traits template serves every GDI object type, since DeleteObject frees all of them.
template <class Object>
struct GdiObjectTraits {
  using Type = Object;
  static Type Empty() noexcept { return nullptr; }
  static void Close(Type h) noexcept { DeleteObject(h); }
};
using unique_hbitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using unique_hbrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using unique_hfont = UniqueHandle<GdiObjectTraits<HFONT>>;
using unique_hpen = UniqueHandle<GdiObjectTraits<HPEN>>;

struct IconTraits {
  using Type = HICON;
  static Type Empty() noexcept { return nullptr; }
  // For icons made or loaded without LR_SHARED; shared icons are freed by the system.
  static void Close(Type h) noexcept { DestroyIcon(h); }
};
using unique_hicon = UniqueHandle<IconTraits>;

// Cursors loaded by LoadImage without LR_SHARED.
struct CursorTraits {
  using Type = HCURSOR;
  static Type Empty() noexcept { return nullptr; }
  static void Close(Type h) noexcept { DestroyCursor(h); }
};
using unique_hcursor = UniqueHandle<CursorTraits>;

// Modules of LoadLibrary / LoadLibraryEx.
struct ModuleTraits {
  using Type = HMODULE;
  static Type Empty() noexcept { return nullptr; }
  static void Close(Type h) noexcept { FreeLibrary(h); }
};
using unique_hmodule = UniqueHandle<ModuleTraits>;

struct MenuTraits {
  using Type = HMENU;
  static Type Empty() noexcept { return nullptr; }
  static void Close(Type h) noexcept { DestroyMenu(h); }
};
using unique_hmenu = UniqueHandle<MenuTraits>;

// A device context of CreateCompatibleDC.
struct MemoryDcTraits {
  using Type = HDC;
  static Type Empty() noexcept { return nullptr; }
  // DeleteDC, not ReleaseDC, pairs with CreateCompatibleDC.
  static void Close(Type h) noexcept { DeleteDC(h); }
};
using unique_memory_dc = UniqueHandle<MemoryDcTraits>;
