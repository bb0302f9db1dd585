// The message dialog on the test display, answered with real input.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "message_dlg.h"
#include "resource.h"
#include "resources.h"

using namespace ui_test;

namespace {

// The tooltip class of the common controls, as the program registers it.
const bool g_commonControls = (InitCommonControls(), true);

// The three buttons of the template; each kind shows some of them and hides the rest.
const int kButtons[] = {IDOK, IDYES, IDNO};

// What a tooltip control reports about itself: its text, its colours, and its auto-pop and initial
// delays in milliseconds.
struct Tip {
  std::string text;
  COLORREF textColour = 0;
  COLORREF backColour = 0;
  int autoPopMs = 0;
  int initialMs = 0;
};

// The tooltips of the thread's windows, by the control id of their tool.
std::map<int, Tip> TooltipsOf(DWORD thread) {
  // Looks only at top-level windows of the tooltip class. Each is asked for its first tool only
  // (index 0 of TTM_ENUMTOOLSA), and is keyed by the control id of that tool's window; a second
  // tip for the same control would overwrite the first.
  std::map<int, Tip> found;
  for (HWND tipWindow : ThreadWindows(thread)) {
    if (ClassOf(tipWindow) != TOOLTIPS_CLASSA) continue;
    char text[256] = "";
    TTTOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    if (!SendMessageA(tipWindow, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info))) continue;
    // The buffer is given only after enumeration has filled info, and TTM_GETTEXTA then copies the
    // tool's text into it.
    info.lpszText = text;
    SendMessageA(tipWindow, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&info));
    Tip tip;
    tip.text = text;
    tip.textColour = static_cast<COLORREF>(SendMessageA(tipWindow, TTM_GETTIPTEXTCOLOR, 0, 0));
    tip.backColour = static_cast<COLORREF>(SendMessageA(tipWindow, TTM_GETTIPBKCOLOR, 0, 0));
    tip.autoPopMs = static_cast<int>(SendMessageA(tipWindow, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0));
    tip.initialMs = static_cast<int>(SendMessageA(tipWindow, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    found[GetDlgCtrlID(info.hwnd)] = tip;
  }
  return found;
}

// Whether `icon` is drawn where a flat button puts it: drawing it again
// over the capture changes none of its pixels.
bool ShowsIcon(HWND button, UINT iconId) {
  // Uses the large icon size unless the client height minus 4 is smaller, then the small one; a
  // 24-pixel-high button with 32-pixel icons gives 20 < 32, so the small size.
  RECT client;
  GetClientRect(button, &client);
  int size = GetSystemMetrics(SM_CXICON);
  if (client.bottom - 4 < size) size = GetSystemMetrics(SM_CXSMICON);
  unique_hicon icon = LoadIconResource(iconId, size, size);
  if (!icon) return false;
  const Capture shown = Capture::OfClient(button);
  unique_screen_dc screen(GetDC(nullptr));
  unique_memory_dc dc(CreateCompatibleDC(screen.get()));
  unique_hbitmap canvas(CreateCompatibleBitmap(screen.get(), shown.Width(), shown.Height()));
  HGDIOBJ old = SelectObject(dc.get(), canvas.get());
  // Rebuilds the capture on a memory bitmap, pixel by pixel, so the icon can be drawn over an
  // exact copy of what was shown.
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) SetPixelV(dc.get(), x, y, shown.At(x, y));
  // Centres the icon vertically: (40 - 32) / 2 = 4 for a 40-pixel-high button. Horizontally it is
  // drawn 3 pixels in.
  const int top = (client.bottom - size) / 2;
  DrawIconEx(dc.get(), 3, top, icon.get(), size, size, 0, nullptr, DI_NORMAL);
  int differing = 0;
  int opaque = 0;
  for (int y = top; y < top + size; ++y)
    for (int x = 3; x < 3 + size; ++x) {
      const COLORREF now = GetPixel(dc.get(), x, y);
      if (now != shown.At(x, y)) ++differing;
      // This counts pixels of the icon square that differ from column 0 of the same row. It is
      // required to exceed size, so an empty square, where redrawing a transparent icon would
      // change nothing, does not pass as a match.
      if (now != shown.At(0, y)) ++opaque;
    }
  SelectObject(dc.get(), old);
  return differing == 0 && opaque > size;
}

// The expectations for one kind: which buttons are visible, which one has the focus, the tooltip
// text per button, and the icon resource per button.
struct KindCase {
  int kind;
  std::set<int> visible;
  int focus;
  std::map<int, std::string> tips;
  std::map<int, UINT> icons;
};

TEST(MessageDialog, EachKindShowsItsButtonsFocusTooltipsAndIcons) {
  const std::string okTip = "Click-here to close the information dialog box";
  const std::string yesTip = "Click-here to answer \"Yes\" to the question";
  const std::string noTip = "Click-here to answer \"No\" to the question";
  const KindCase cases[] = {
      {kMessageInformation, {IDOK}, IDOK, {{IDOK, okTip}}, {{IDOK, IDI_TICK}}},
      {kMessageQuestion, {IDYES, IDNO}, IDYES, {{IDYES, yesTip}, {IDNO, noTip}}, {{IDYES, IDI_TICK}, {IDNO, IDI_CROSS}}},
      // Any other kind: the template as it is and no presets; the dialog
      // moves the focus nowhere, so the dialog manager gives it to the
      // first tab stop.
      {1, {IDOK, IDYES, IDNO}, IDOK, {}, {}},
  };
  // The id of the test thread, which runs the dialog. The driver thread uses it to read that
  // thread's focus and windows.
  const DWORD thread = GetCurrentThreadId();
  for (const KindCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    std::set<int> visible;
    int focus = -1;
    std::map<int, Tip> tips;
    std::map<int, bool> icons;
    std::map<int, bool> tipShown;
    std::string title, caption;
    int result = -1;
    const DriveResult drive = RunWithDriver([&] { result = ShowMessageDlg("Something to say", 0, c.kind, nullptr); },
                                            [&](HWND dialog) {
                                              for (int id : kButtons)
                                                if (IsWindowVisible(GetDlgItem(dialog, id))) visible.insert(id);
                                              HWND focused = FocusOf(thread);
                                              // Only a direct child of the dialog counts as
                                              // focused. Anything else becomes 0, as does a child
                                              // other than the three buttons (next line).
                                              focus = focused != nullptr && GetParent(focused) == dialog
                                                          ? GetDlgCtrlID(focused)
                                                          : 0;
                                              if (focus != IDOK && focus != IDYES && focus != IDNO) focus = 0;
                                              // Tooltips come with the pointer's first visit.
                                              for (int id : kButtons) {
                                                HWND button = GetDlgItem(dialog, id);
                                                if (!IsWindowVisible(button)) continue;
                                                RECT away;
                                                GetWindowRect(dialog, &away);
                                                // Moves the pointer out first and then onto the
                                                // button, so each button gets a fresh visit from
                                                // outside.
                                                MouseTo({away.right + 30, away.bottom + 30});
                                                MouseTo(CentreOf(button));
                                                // The tip itself on screen, in its colours.
                                                HWND shownTip = nullptr;
                                                // The result of the wait is not used. shownTip holds
                                                // the last visible tooltip found, and tipShown gets
                                                // an entry only if one appeared; the no-preset kind
                                                // waits just 600 ms, since nothing is expected.
                                                WaitUntil(
                                                    [&] {
                                                      for (HWND tip : ThreadWindows(thread))
                                                        if (ClassOf(tip) == TOOLTIPS_CLASSA && IsWindowVisible(tip))
                                                          shownTip = tip;
                                                      return shownTip != nullptr;
                                                    },
                                                    c.tips.empty() ? 600 : 3000);
                                                if (shownTip != nullptr) {
                                                  Sleep(50);
                                                  tipShown[id] =
                                                      Capture::OfWindow(shownTip).Count(RGB(255, 203, 96)) > 100;
                                                }
                                              }
                                              tips = TooltipsOf(thread);
                                              for (auto [id, icon] : c.icons)
                                                icons[id] = ShowsIcon(GetDlgItem(dialog, id), icon);
                                              title = TextOf(GetDlgItem(dialog, IDC_MESSAGE_TITLE));
                                              caption = TextOf(dialog);
                                              // Escape ends the dialog in every kind; its answer,
                                              // 1, is checked after the dialog returns.
                                              PressKeys({VK_ESCAPE});
                                            });
    ASSERT_TRUE(drive.found);
    EXPECT_FALSE(drive.forced);
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(focus, c.focus);
    // Equal sizes rule out extra tooltips beyond the preset ones.
    EXPECT_EQ(tips.size(), c.tips.size());
    for (auto& [id, text] : c.tips) {
      SCOPED_TRACE("button " + std::to_string(id));
      // operator[] adds an empty Tip for a missing id, so a missing tooltip fails as a text
      // mismatch instead of breaking the loop.
      EXPECT_EQ(tips[id].text, text);
      EXPECT_EQ(tips[id].textColour, RGB(0, 50, 100));
      EXPECT_EQ(tips[id].backColour, RGB(255, 203, 96));
      EXPECT_EQ(tips[id].autoPopMs, 10000);
      EXPECT_EQ(tips[id].initialMs, 100);
      EXPECT_TRUE(tipShown[id]) << "the tip shows under the pointer";
    }
    if (c.tips.empty()) {
      EXPECT_TRUE(tipShown.empty()) << "no tooltip without a preset";
    }
    for (auto [id, shown] : icons) EXPECT_TRUE(shown) << "icon of button " << id;
    EXPECT_EQ(title, "Kelvane Pro");
    EXPECT_EQ(caption, "Kelvane Pro - Message");
    EXPECT_EQ(result, 1) << "Esc answers 1";
  }
}

enum class Act { clickOk, clickYes, clickNo, enter, tabEnter, altY, altN, escape };

struct AnswerCase {
  int kind;
  Act act;
  int expected;
  const char* name;
};

void Perform(HWND dialog, Act act) {
  switch (act) {
    case Act::clickOk:
      LeftClickAt(CentreOf(GetDlgItem(dialog, IDOK)));
      break;
    case Act::clickYes:
      LeftClickAt(CentreOf(GetDlgItem(dialog, IDYES)));
      break;
    case Act::clickNo:
      LeftClickAt(CentreOf(GetDlgItem(dialog, IDNO)));
      break;
    case Act::enter:
      PressKeys({VK_RETURN});
      break;
    case Act::tabEnter:
      PressKeys({VK_TAB});
      // The pause lets the focus move to No before Enter is pressed.
      Sleep(100);
      PressKeys({VK_RETURN});
      break;
    case Act::altY:
      PressKeys({VK_MENU, 'Y'});
      break;
    case Act::altN:
      PressKeys({VK_MENU, 'N'});
      break;
    case Act::escape:
      PressKeys({VK_ESCAPE});
      break;
  }
}

TEST(MessageDialog, AnswersFollowTheButtonOrKeyUsed) {
  // The expected answers are the standard dialog ids: 1 for OK, 6 for Yes and 7 for No. Escape
  // gives 1 even on a question.
  const AnswerCase cases[] = {
      {kMessageInformation, Act::clickOk, 1, "click Ok"},
      {kMessageInformation, Act::enter, 1, "Enter on Ok"},
      {kMessageInformation, Act::escape, 1, "Esc"},
      {kMessageQuestion, Act::clickYes, 6, "click Yes"},
      {kMessageQuestion, Act::clickNo, 7, "click No"},
      {kMessageQuestion, Act::enter, 6, "Enter on the focused Yes"},
      {kMessageQuestion, Act::tabEnter, 7, "Tab to No, Enter"},
      {kMessageQuestion, Act::altY, 6, "Alt+Y"},
      {kMessageQuestion, Act::altN, 7, "Alt+N"},
      {kMessageQuestion, Act::escape, 1, "Esc on a question is a refusal"},
      {1, Act::clickNo, 7, "another kind keeps working buttons"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    int result = -1;
    bool foreground = false;
    const DriveResult drive = RunWithDriver([&] { result = ShowMessageDlg("Answer me", 0, c.kind, nullptr); },
                                            [&](HWND dialog) {
                                              // The key presses are made only after the dialog has
                                              // become the foreground window, or the wait has
                                              // given up. Perform runs either way, and the
                                              // foreground flag is checked afterwards.
                                              foreground = WaitUntil([&] { return GetForegroundWindow() == dialog; });
                                              Perform(dialog, c.act);
                                            });
    ASSERT_TRUE(drive.found);
    EXPECT_TRUE(foreground) << "the dialog comes to the foreground";
    EXPECT_FALSE(drive.forced) << "the input did not end the dialog";
    EXPECT_EQ(result, c.expected);
  }
}

TEST(MessageDialog, WithoutParentAHiddenOwnerLivesAsLongAsTheDialog) {
  HWND owner = nullptr;
  bool ownerVisible = true;
  std::string ownerClass;
  const DriveResult drive = RunWithDriver([&] { ShowMessageDlg("Owned", 0, nullptr); },
                                          [&](HWND dialog) {
                                            // Without a parent, the owner must be a hidden window
                                            // of the dialog class #32770.
                                            owner = GetWindow(dialog, GW_OWNER);
                                            ownerVisible = IsWindowVisible(owner) != FALSE;
                                            ownerClass = ClassOf(owner);
                                            PressKeys({VK_ESCAPE});
                                          });
  ASSERT_TRUE(drive.found);
  ASSERT_NE(owner, nullptr);
  EXPECT_FALSE(ownerVisible);
  EXPECT_EQ(ownerClass, "#32770");
  // Checked after ShowMessageDlg has returned, so the owner has been destroyed by then.
  EXPECT_FALSE(IsWindow(owner)) << "the hidden owner goes with the dialog";
}

TEST(MessageDialog, AParentOwnsItAndIsDisabledMeanwhile) {
  // Created without WS_VISIBLE. The parent only needs to exist and be enabled; unique_hwnd
  // destroys it when the test ends.
  unique_hwnd parent(CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr));
  ASSERT_TRUE(parent);
  HWND owner = nullptr;
  bool parentEnabled = true;
  RunWithDriver([&] { ShowMessageDlg("Owned by a parent", 0, kMessageQuestion, parent.get()); },
                [&](HWND dialog) {
                  owner = GetWindow(dialog, GW_OWNER);
                  parentEnabled = IsWindowEnabled(parent.get()) != FALSE;
                  PressKeys({VK_ESCAPE});
                });
  EXPECT_EQ(owner, parent.get());
  EXPECT_FALSE(parentEnabled);
  // Enabled again once the dialog has returned.
  EXPECT_TRUE(IsWindowEnabled(parent.get()));
}

TEST(MessageDialog, StringIdOverloadsLoadTheirTextFirst) {
  struct Case {
    UINT id;
    // A kind of -1 selects the overload that takes no kind; that overload shows only OK.
    int kind;  // -1: the overload without a kind
    std::string text;
    std::set<int> visible;
  };
  const Case cases[] = {
      {IDS_ASK_FIRST_BACKUP, kMessageQuestion, LoadResourceString(IDS_ASK_FIRST_BACKUP), {IDYES, IDNO}},
      {IDS_ASK_FIRST_BACKUP, -1, LoadResourceString(IDS_ASK_FIRST_BACKUP), {IDOK}},
      // A missing string: an empty message, and the dialog still shows.
      {65000, -1, "", {IDOK}},
  };
  // If the resource string were empty, the first two cases could not tell a loaded text from the
  // missing string of the third.
  ASSERT_FALSE(cases[0].text.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Starts as "?" so that a driver that never ran matches no expected text, not even the empty
    // one.
    std::string shown = "?";
    std::set<int> visible;
    const DriveResult drive = RunWithDriver(
        [&] {
          if (c.kind == -1) {
            ShowMessageDlg(c.id, 0, nullptr);
          } else {
            ShowMessageDlg(c.id, 0, c.kind, nullptr);
          }
        },
        [&](HWND dialog) {
          shown = TextOf(GetDlgItem(dialog, IDC_MESSAGE_TEXT));
          for (int id : kButtons)
            if (IsWindowVisible(GetDlgItem(dialog, id))) visible.insert(id);
          PressKeys({VK_ESCAPE});
        });
    ASSERT_TRUE(drive.found);
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(visible, c.visible);
  }
}

}  // namespace
