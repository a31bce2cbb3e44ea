#pragma once

#include "icon_template.h"

#include <QIcon>
#include <QPixmap>

namespace geoplait::toolkit {

// The image of group for a square of size pixels on a screen of device_pixel_ratio: the image
// of that many device pixels with the most colours, else the smallest larger image scaled
// down to them, else the largest scaled up. Null when no image can be read.
QPixmap LoadIconImage(const TIconGroup& group, int size, qreal device_pixel_ratio = 1.0);

// The big (32 pixels) and the small (16 pixels) icon of group in one icon.
QIcon LoadIcon(const TIconGroup& group);

inline constexpr int kBigIconSize = 32;
inline constexpr int kSmallIconSize = 16;

}  // namespace geoplait::toolkit
