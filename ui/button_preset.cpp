/*
 * Gives a dialog's skin button the shared look: a resource tooltip in preset colours and delays,
 * both edges one warm colour, the hand cursor, one icon, and a saved-background fill.
 */
#include "button_preset.h"

#include "resource.h"

void ApplyDialogButtonPreset(CSkinButton& button, UINT tooltipId, UINT iconId) {
  button.SetTooltipText(tooltipId, true, kTooltipTextColour, kTooltipBackColour, kTooltipAutoPopMs,
                        kTooltipInitialMs);
  button.SetLightEdgeColor(kButtonEdgeColour, false);
  button.SetDarkEdgeColor(kButtonEdgeColour, false);
  button.SetButtonCursor(IDC_KV_HAND);
  button.SetIcons(iconId, iconId);
  button.SetTransparent(false);
}
