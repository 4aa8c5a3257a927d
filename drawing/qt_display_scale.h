#pragma once

class QSettings;

// How large the windows are shown: a share of their designed size, 1 (100 %) being 15
// twips to a logical pixel. The scale applies to twips on the screen (twipsToPixels), to
// the points of the windows' fonts and of the application's font, and to what the screen's
// canvases draw, which they draw at the scaled resolution; never to the printed page, nor
// to window places on the screen or the sizes kept in the diary's settings file, which
// stay in twips at 100 %.
namespace diary {

// The steps the user chooses from, in percent.
inline constexpr int kDisplayScalePercents[] = {100, 125, 150, 200};

// The scale now: 1.0 until it is set.
double displayScale();
int displayScalePercent();
// Sets the scale, and the application's font with it, for the windows made from now on:
// a window already shown is built again by its owner. A percent that is not one of the
// steps is taken as 100.
void setDisplayScalePercent(int percent);
// The step after `percent` upwards (step > 0) or downwards (step < 0); the same at either
// end.
int nextDisplayScalePercent(int percent, int step);

// The user's choice, kept in the user's own settings (never in the diary's folder): 100
// when unset, not one of the steps, or when there are no settings (null).
int displayScaleSetting(const QSettings* settings);
void keepDisplayScale(QSettings* settings, int percent);

}  // namespace diary
