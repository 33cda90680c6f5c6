#pragma once
// Form layouts are written in twips (1/1440 inch); the screen works in pixels at 15 twips each.
#include <QRect>

class QWidget;

namespace ui {

constexpr int kTwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
constexpr int twips(int t) { return (t >= 0 ? t + kTwipsPerPixel / 2 : t - kTwipsPerPixel / 2) / kTwipsPerPixel; }
// Pixels to twips.
constexpr int toTwips(int pixels) { return pixels * kTwipsPerPixel; }
// A rectangle given as left, top, width, height in twips.
QRect twipsRect(int left, int top, int width, int height);
// Places a widget at left/top with width/height, all in twips, inside its parent.
void place(QWidget *w, int left, int top, int width, int height);

} // namespace ui
