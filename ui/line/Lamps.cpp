/*
 * Paints a round lamp on a transparent square image: a black disc in a ringed white circle when
 * off, a red disc with eight rays when lit.
 */
#include "Lamps.h"

#include <QPainter>
#include <QPointF>
#include <cmath>
#include <numbers>

namespace {

constexpr double kCentre = kLampSize / 2.0;
constexpr double kRingRadius = 10.5;
constexpr double kDiscRadius = 7.0;
// The round caps add 1 at each end, so rays cover 11.5 to 16 from the centre: clear of the ring's
// outer edge at 11.25, and uncut only if kLampSize is at least 32.
constexpr double kRayFrom = 12.5;
constexpr double kRayTo = 15.0;

}  // namespace

QImage DrawLamp(bool lit) {
  QImage image(kLampSize, kLampSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so it is cleared before painting.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(kCentre, kCentre);
  const QColor red(Qt::red);

  painter.setPen(QPen(Qt::black, 1.5));
  painter.setBrush(Qt::white);
  painter.drawEllipse(centre, kRingRadius, kRingRadius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(lit ? red : QColor(Qt::black));
  painter.drawEllipse(centre, kDiscRadius, kDiscRadius);

  if (lit) {
    painter.setPen(QPen(red, 2.0, Qt::SolidLine, Qt::RoundCap));
    for (int ray = 0; ray < 8; ++ray) {
      const double angle = ray * std::numbers::pi / 4.0;
      const QPointF direction(std::cos(angle), std::sin(angle));
      painter.drawLine(centre + direction * kRayFrom, centre + direction * kRayTo);
    }
  }
  return image;
}
