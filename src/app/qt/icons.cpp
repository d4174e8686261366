/*
 * Renders a named SVG from the program's resources onto a transparent pixmap of the asked size,
 * and gives a null pixmap where the drawing is missing or invalid.
 */
#include "app/qt/icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace qto::app {

QPixmap IconPixmap(const std::string& name, int width, int height) {
  const QString path = QStringLiteral(":/icons/%1.svg").arg(QString::fromStdString(name));
  if (!QFile::exists(path)) return {};
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

}  // namespace qto::app
