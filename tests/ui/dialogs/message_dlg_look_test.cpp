// What the message dialog looks like, read from the screen: the stretched
// background, the coloured texts over it, the flat buttons under the
// pointer, and the caption animations.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "import_patch.h"
#include "message_dlg.h"
#include "resource.h"
#include "resources.h"

using namespace ui_test;

namespace {

constexpr COLORREF kTitle = RGB(0, 118, 157);
constexpr COLORREF kMessage = RGB(255, 0, 0);
constexpr COLORREF kEdge = RGB(255, 221, 138);

// The background bitmap as the dialog stretches it over a client area.
Capture ExpectedBackground(HWND dialog) {
  // Builds the reference image: the background bitmap stretched over a canvas the size of the
  // dialog's client area. The source rectangle is bmWidth-1 by bmHeight-1, so the bitmap's last
  // column and row are not used; for a 300-pixel-wide bitmap, columns 0 to 298 are spread over the
  // client width.
  RECT client;
  GetClientRect(dialog, &client);
  unique_hbitmap bitmap = LoadBitmapResource(IDB_BACKGROUND);
  BITMAP info{};
  GetObjectA(bitmap.get(), sizeof info, &info);
  // The screen DC is only the model for the compatible DCs and canvas, so the reference has the
  // screen's pixel format, like the captures it is compared with.
  unique_screen_dc screen(GetDC(nullptr));
  unique_memory_dc source(CreateCompatibleDC(screen.get()));
  unique_memory_dc target(CreateCompatibleDC(screen.get()));
  unique_hbitmap canvas(CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
  HGDIOBJ oldSource = SelectObject(source.get(), bitmap.get());
  HGDIOBJ oldTarget = SelectObject(target.get(), canvas.get());
  // COLORONCOLOR drops the rows and columns it leaves out instead of blending them, so each canvas
  // pixel is a copy of one bitmap pixel and can be compared exactly.
  SetStretchBltMode(target.get(), COLORONCOLOR);
  StretchBlt(target.get(), 0, 0, client.right, client.bottom, source.get(), 0, 0, info.bmWidth - 1,
             info.bmHeight - 1, SRCCOPY);
  // Taken while the canvas is still selected into the target DC.
  Capture expected = Capture::FromDc(target.get(), client);
  // The old objects go back before the wrappers release the DCs and bitmaps, because GDI does not
  // delete a bitmap that is still selected into a DC.
  SelectObject(target.get(), oldTarget);
  SelectObject(source.get(), oldSource);
  return expected;
}

// Maps a control's screen rectangle into the dialog's client coordinates; the RECT is passed as
// two POINTs. A control at screen (410, 300) in a dialog whose client origin is at (400, 260)
// gives left 10, top 40.
RECT ClientRectOf(HWND control, HWND dialog) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST(MessageDialogLook, BackgroundIsTheStretchedBitmapAndTextsAreColouredOverIt) {
  Capture shown, expected;
  RECT title{}, message{}, buttons{};
  // The drive lambda runs on the driver thread and only stores captures and rectangles; Escape
  // ends the dialog, and the assertions run here once it has returned.
  const DriveResult drive = RunWithDriver([&] { ShowMessageDlg("A message in red", 0, kMessageQuestion, nullptr); },
                                          [&](HWND dialog) {
                                            shown = Capture::OfClient(dialog);
                                            title = ClientRectOf(GetDlgItem(dialog, IDC_MESSAGE_TITLE), dialog);
                                            message = ClientRectOf(GetDlgItem(dialog, IDC_MESSAGE_TEXT), dialog);
                                            buttons = ClientRectOf(GetDlgItem(dialog, IDYES), dialog);
                                            expected = ExpectedBackground(dialog);
                                            PressKeys({VK_ESCAPE});
                                          });
  ASSERT_TRUE(drive.found);
  ASSERT_FALSE(shown.Empty());
  // Both images must have the same width, so the comparisons below walk the same columns in each.
  ASSERT_EQ(shown.Width(), expected.Width());
  // Above the title nothing but the background.
  int differing = 0;
  // Every pixel of every row above the title's top edge, across the full client width.
  for (int y = 0; y < title.top; ++y)
    for (int x = 0; x < shown.Width(); ++x)
      if (shown.At(x, y) != expected.At(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_GT(shown.Count(kTitle, title), 30) << "the title in RGB(0,118,157)";
  EXPECT_GT(shown.Count(kMessage, message), 20) << "the message in RGB(255,0,0)";
  // No grey face behind the texts: around the letters the background
  // shows. (Only meaningful if the background itself holds no such grey.)
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // This is a precondition for the two checks that follow: if the background held COLOR_BTNFACE
  // pixels, finding none inside the text rectangles would prove nothing.
  ASSERT_EQ(expected.Count(face), 0);
  EXPECT_EQ(shown.Count(face, title), 0);
  EXPECT_EQ(shown.Count(face, message), 0);
  // Between the message and the buttons (the picture is hidden) only the
  // background.
  differing = 0;
  // This band starts at the message label's bottom edge and ends just above the Yes button.
  for (int y = message.bottom; y < buttons.top; ++y)
    for (int x = 0; x < shown.Width(); ++x)
      if (shown.At(x, y) != expected.At(x, y)) ++differing;
  // If the band were empty, the loop above would compare nothing and differing would be 0 whatever
  // was drawn.
  EXPECT_GT(buttons.top, message.bottom);
  EXPECT_EQ(differing, 0);
}

// Blue must exceed red by more than 60. RGB(0, 118, 157) passes (157 > 60), and the orange
// RGB(255, 203, 96) fails (96 is not above 315). The BYTE values are promoted to int, so the +60
// cannot wrap.
bool IsBlue(COLORREF c) { return GetBValue(c) > GetRValue(c) + 60; }

// The smallest rectangle holding every pixel `keep` accepts.
template <class Keep>
RECT BoundsOf(const Capture& capture, Keep keep) {
  // Starts inverted (left = width, top = height, right = bottom = 0), so the first accepted pixel
  // sets all four edges; right and bottom are exclusive. Pixels at (3, 4) and (5, 6) give {3, 4,
  // 6, 7}. If no pixel is accepted, right stays 0 and the empty rectangle is returned.
  RECT bounds{capture.Width(), capture.Height(), 0, 0};
  for (int y = 0; y < capture.Height(); ++y)
    for (int x = 0; x < capture.Width(); ++x)
      if (keep(capture.At(x, y))) {
        bounds.left = std::min<LONG>(bounds.left, x);
        bounds.top = std::min<LONG>(bounds.top, y);
        bounds.right = std::max<LONG>(bounds.right, x + 1);
        bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
      }
  if (bounds.right == 0) return RECT{0, 0, 0, 0};
  return bounds;
}

TEST(MessageDialogLook, FlatButtonShowsItsEdgeOnlyUnderThePointerAndShiftsWhilePressed) {
  Capture before, hovered, pressed, after;
  const DriveResult drive = RunWithDriver([&] { ShowMessageDlg("Hover me", 0, kMessageQuestion, nullptr); },
                                          [&](HWND dialog) {
                                            HWND yes = GetDlgItem(dialog, IDYES);
                                            RECT outside;
                                            GetWindowRect(dialog, &outside);
                                            // Parks the pointer well outside the dialog so that
                                            // the first capture is the button's look without
                                            // hover.
                                            MouseTo({outside.right + 40, outside.bottom + 40});
                                            Sleep(100);
                                            before = Capture::OfWindow(yes);
                                            const POINT centre = CentreOf(yes);
                                            MouseTo(centre);
                                            Sleep(150);
                                            hovered = Capture::OfWindow(yes);
                                            // Presses without releasing; the pressed look is
                                            // captured while the button is held.
                                            MouseButton(centre, MOUSEEVENTF_LEFTDOWN);
                                            Sleep(150);
                                            pressed = Capture::OfWindow(yes);
                                            // Let go away from the button: no answer.
                                            MouseTo({outside.right + 40, outside.bottom + 40});
                                            // The button is released away from the dialog, so the
                                            // press is not a click and the dialog stays open until
                                            // Escape.
                                            MouseButton({outside.right + 40, outside.bottom + 40}, MOUSEEVENTF_LEFTUP);
                                            Sleep(150);
                                            after = Capture::OfWindow(yes);
                                            PressKeys({VK_ESCAPE});
                                          });
  ASSERT_TRUE(drive.found);
  ASSERT_FALSE(before.Empty());
  const int w = before.Width();
  const int h = before.Height();
  // The top row without its last pixel, so w - 1 pixels; the hovered and pressed counts expect
  // every one of them to be the edge colour.
  const RECT top{0, 0, w - 1, 1};
  // The same for the left column: h - 1 pixels.
  const RECT left{0, 0, 1, h - 1};
  EXPECT_EQ(before.Count(kEdge, top), 0) << "no edge before the pointer comes";
  EXPECT_EQ(hovered.Count(kEdge, top), w - 1) << "the light edge under the pointer";
  EXPECT_EQ(hovered.Count(kEdge, left), h - 1);
  EXPECT_EQ(pressed.Count(kEdge, top), w - 1) << "the sunken edge while pressed";
  // The icon (the blue tick, on an orange ground) moves one pixel right and
  // down while pressed.
  const RECT tickHovered = BoundsOf(hovered, IsBlue);
  const RECT tickPressed = BoundsOf(pressed, IsBlue);
  ASSERT_FALSE(IsRectEmpty(&tickHovered));
  RECT shifted = tickHovered;
  OffsetRect(&shifted, 1, 1);
  // The pressed bounds must equal the hovered bounds moved by exactly one pixel right and one
  // down.
  EXPECT_TRUE(EqualRect(&shifted, &tickPressed)) << "the icon shifted by (1, 1)";
  EXPECT_EQ(after.Count(kEdge, top), 0) << "the hover look goes with the pointer";
}

// Both kinds as a person sees them, plain and with the first button under
// the pointer: <KV_SOURCE_DIR>/build/ui/message_<kind>[_hover].bmp.
TEST(MessageDialogLook, ScreenshotsOfBothKinds) {
  struct Shot {
    int kind;
    std::string text;
    int hovered;
    const char* name;
  };
  // The question text is a string from the resources; the information text is a literal.
  const Shot shots[] = {
      {kMessageInformation, "The desktop icons were saved.", IDOK, "message_information"},
      {kMessageQuestion, LoadResourceString(IDS_ASK_FIRST_BACKUP), IDYES, "message_question"},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    bool saved = false;
    const DriveResult drive = RunWithDriver([&] { ShowMessageDlg(shot.text, 0, shot.kind, nullptr); },
                                            [&](HWND dialog) {
                                              RECT away;
                                              GetWindowRect(dialog, &away);
                                              MouseTo({away.right + 40, away.bottom + 40});
                                              Sleep(100);
                                              const std::string base = ArtefactPath(shot.name);
                                              // The plain shot is taken after the pointer has been
                                              // parked outside the dialog for 100 ms.
                                              saved = Capture::OfWindow(dialog).Save(base + ".bmp");
                                              MouseTo(CentreOf(GetDlgItem(dialog, shot.hovered)));
                                              Sleep(150);
                                              // Save runs before && saved, so the hover shot is
                                              // written even if the plain one failed; saved ends
                                              // up true only if both were written.
                                              saved = Capture::OfWindow(dialog).Save(base + "_hover.bmp") && saved;
                                              PressKeys({VK_ESCAPE});
                                            });
    ASSERT_TRUE(drive.found);
    EXPECT_TRUE(saved);
  }
}

TEST(MessageDialogLook, LongMessageIsCutAtTheLabelAndTheDialogKeepsItsSize) {
  // Records the dialog's window rectangle, its label rectangle, and the number of message-coloured
  // pixels in the band from the label's bottom edge down to the top of OK, across the full width.
  auto measure = [](const std::string& text, RECT* window, RECT* label, int* redBelow) {
    RunWithDriver([&] { ShowMessageDlg(text, 0, kMessageInformation, nullptr); },
                  [&](HWND dialog) {
                    GetWindowRect(dialog, window);
                    HWND labelWindow = GetDlgItem(dialog, IDC_MESSAGE_TEXT);
                    *label = ClientRectOf(labelWindow, dialog);
                    const RECT ok = ClientRectOf(GetDlgItem(dialog, IDOK), dialog);
                    const Capture shown = Capture::OfClient(dialog);
                    *redBelow = shown.Count(kMessage, {0, label->bottom, shown.Width(), ok.top});
                    PressKeys({VK_ESCAPE});
                  });
  };
  std::string longText;
  // 60 copies of a 27-character sentence, 1620 characters, followed by two explicit line breaks:
  // far more than the label can hold.
  for (int i = 0; i < 60; ++i) longText += "A long message that wraps. ";
  longText += "\nAnd breaks\nits lines.";
  RECT shortWindow{}, shortLabel{}, longWindow{}, longLabel{};
  int shortRed = -1, longRed = -1;
  measure("Short", &shortWindow, &shortLabel, &shortRed);
  measure(longText, &longWindow, &longLabel, &longRed);
  // Equal rectangles for the short and the long text show that the dialog and its label do not
  // grow with the message.
  EXPECT_TRUE(EqualRect(&shortWindow, &longWindow));
  EXPECT_TRUE(EqualRect(&shortLabel, &longLabel));
  EXPECT_EQ(longRed, 0) << "no text below the label";
}

// DrawAnimatedRects draws nothing under Wine: the calls themselves are the
// proof, taken from this program's import of it.
struct AnimationCall {
  HWND window;
  int kind;
  RECT from, to;
};
// A global, because the replacement has DrawAnimatedRects' signature and no way to carry context.
std::vector<AnimationCall> g_animations;

// Keeps copies of both rectangles and returns success without drawing anything.
BOOL WINAPI RecordAnimation(HWND window, int kind, const RECT* from, const RECT* to) {
  g_animations.push_back({window, kind, *from, *to});
  return TRUE;
}

TEST(MessageDialogLook, CaptionAnimatesFromNothingWhenShownAndBackWhenClosed) {
  // PatchImport hands back the function that was there before; null means the import was not
  // found, and then nothing was patched.
  void* original = PatchImport("user32.dll", "DrawAnimatedRects", reinterpret_cast<void*>(&RecordAnimation));
  ASSERT_NE(original, nullptr) << "the dialog calls DrawAnimatedRects";
  g_animations.clear();
  HWND shownDialog = nullptr;
  RECT shownRect{};
  // This is the overload without a kind.
  RunWithDriver([&] { ShowMessageDlg("Animated", 0, nullptr); },
                [&](HWND dialog) {
                  shownDialog = dialog;
                  GetWindowRect(dialog, &shownRect);
                  PressKeys({VK_ESCAPE});
                });
  // The original is restored before any assertion can return early, so later tests call the real
  // function.
  PatchImport("user32.dll", "DrawAnimatedRects", original);
  const RECT empty{0, 0, 0, 0};
  // Exactly two calls: one when the dialog is shown, from an empty rectangle to the dialog's
  // window rectangle, and one when it closes, back to empty.
  ASSERT_EQ(g_animations.size(), 2u);
  EXPECT_EQ(g_animations[0].window, shownDialog);
  EXPECT_EQ(g_animations[0].kind, IDANI_CAPTION);
  EXPECT_TRUE(EqualRect(&g_animations[0].from, &empty));
  EXPECT_TRUE(EqualRect(&g_animations[0].to, &shownRect));
  EXPECT_EQ(g_animations[1].kind, IDANI_CAPTION);
  EXPECT_TRUE(EqualRect(&g_animations[1].from, &shownRect));
  EXPECT_TRUE(EqualRect(&g_animations[1].to, &empty));
}

}  // namespace
