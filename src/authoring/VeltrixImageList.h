#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

// The main window's image list: 25 named pictures at fixed indexes, which
// menus and chart patterns refer to by index. Icons() is what a flowchart
// pattern takes for its header icon.
class TVeltrixImageList
{
public:
  TVeltrixImageList();

  int Count() const { return static_cast<int>(FIcons.size()); }
  const QList<QIcon>& Icons() const { return FIcons; }

  // The entry's icon, name and natural pixel size; a null icon, an empty
  // name and an invalid size outside 0 .. Count() - 1.
  QIcon Icon(int AIndex) const;
  QString Name(int AIndex) const;
  QSize PixelSize(int AIndex) const;
  // The index of the entry named AName (exact comparison); -1 when absent.
  int IndexOf(const QString& AName) const;
  // The entry's picture painted on exactly ASize pixels; null outside the list.
  QPixmap Bitmap(int AIndex, const QSize& ASize) const;

private:
  QList<QIcon> FIcons;
};
