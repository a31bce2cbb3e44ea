#include "icon.h"

#include <QString>

#include <tuple>

namespace geoplait::toolkit {

namespace {

// How well image serves a square of size pixels; the greater, the better: an image of that
// size with the most colours, else the smallest larger one, which loses least when scaled
// down, else the largest.
std::tuple<int, int, int> Fitness(const TIconImage& image, int size) {
  const int area = image.width * image.height;
  if (image.width == size && image.height == size) {
    return {2, 0, image.bits_per_pixel};
  }
  if (image.width >= size && image.height >= size) {
    return {1, -area, 0};
  }
  return {0, area, 0};
}

const TIconImage* BestImage(const TIconGroup& group, int size) {
  const TIconImage* best = nullptr;
  for (const TIconImage& image : group.images) {
    if (best == nullptr || Fitness(image, size) > Fitness(*best, size)) {
      best = &image;
    }
  }
  return best;
}

}  // namespace

QPixmap LoadIconImage(const TIconGroup& group, int size, qreal device_pixel_ratio) {
  const int pixels = qRound(size * device_pixel_ratio);
  const TIconImage* image = BestImage(group, pixels);
  if (image == nullptr) {
    return {};
  }
  QPixmap pixmap(QString::fromUtf8(image->file.data(), static_cast<qsizetype>(image->file.size())));
  if (pixmap.isNull()) {
    return pixmap;
  }
  if (pixmap.width() != pixels) {
    pixmap = pixmap.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  return pixmap;
}

QIcon LoadIcon(const TIconGroup& group) {
  QIcon icon;
  for (int size : {kBigIconSize, kSmallIconSize}) {
    const QPixmap image = LoadIconImage(group, size);
    if (!image.isNull()) {
      icon.addPixmap(image);
    }
  }
  return icon;
}

}  // namespace geoplait::toolkit
