// The look the program's dialogs give their icon buttons: a coloured
// tooltip, warm edges, the pointing-hand cursor, one icon for both states,
// and the dialog's background under the button.
#pragma once

#include <windows.h>

#include "skin_button.h"

constexpr COLORREF kTooltipTextColour = RGB(0, 50, 100);
constexpr COLORREF kTooltipBackColour = RGB(255, 203, 96);
constexpr COLORREF kButtonEdgeColour = RGB(255, 221, 138);
constexpr int kTooltipAutoPopMs = 10000;
constexpr int kTooltipInitialMs = 100;

void ApplyDialogButtonPreset(CSkinButton& button, UINT tooltipId, UINT iconId);
