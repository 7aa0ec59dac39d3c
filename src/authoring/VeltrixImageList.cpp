/*
 * Keeps a fixed table of picture names and sizes and builds one icon per row at construction. The
 * methods that take an index share one range check, so a foreign index gives an empty result and
 * never reads past the table. VeltrixPicture does the painting, found by the row's name.
 */
#include "authoring/VeltrixImageList.h"

#include "authoring/VeltrixPictures.h"

namespace {

struct TEntry
{
  const char16_t* Name;
  int Side;
};

// By index; the index is what the menus and the chart's patterns use.
constexpr TEntry Entries[] = {
  {u"dialogue-icon", 24},    {u"question-icon", 24},    {u"answer-icon", 24},  {u"flow-icon", 24},
  {u"link-icon", 24},        {u"none-icon", 24},        {u"text-icon", 24},    {u"image-icon", 24},
  {u"audio-icon", 24},       {u"video-icon", 24},       {u"animation-icon", 24}, {u"method-icon", 24},
  {u"misc-icon", 24},        {u"event-icon", 24},       {u"param-icon", 24},   {u"tree-icon", 24},
  {u"new-box", 48},          {u"folder-open", 48},      {u"content-save-all", 48}, {u"exit-to-app", 48},
  {u"math-compass", 48},     {u"test-tube-48", 48},     {u"trash-icon", 24},   {u"account-icon", 24},
  {u"edit-icon", 48},
};

// Taken from the table, so a new row enters the loops and the range check by itself.
constexpr int EntryCount = static_cast<int>(std::size(Entries));

bool InList(int AIndex)
{
  return AIndex >= 0 && AIndex < EntryCount;
}

} // namespace

TVeltrixImageList::TVeltrixImageList()
{
  FIcons.reserve(EntryCount);
  for (int I = 0; I < EntryCount; ++I) {
    // A second, doubled picture keeps the icon sharp on high-density screens.
    QIcon Icon;
    // Entry 0 gets pictures of 24 and 48 pixels a side, entry 16 of 48 and 96.
    Icon.addPixmap(Bitmap(I, PixelSize(I)));
    Icon.addPixmap(Bitmap(I, PixelSize(I) * 2));
    FIcons.append(Icon);
  }
}

QIcon TVeltrixImageList::Icon(int AIndex) const
{
  // The table's range also holds for FIcons, because the constructor appends one icon per row.
  return InList(AIndex) ? FIcons[AIndex] : QIcon();
}

QString TVeltrixImageList::Name(int AIndex) const
{
  return InList(AIndex) ? QString::fromUtf16(Entries[AIndex].Name) : QString();
}

QSize TVeltrixImageList::PixelSize(int AIndex) const
{
  return InList(AIndex) ? QSize(Entries[AIndex].Side, Entries[AIndex].Side) : QSize();
}

int TVeltrixImageList::IndexOf(const QString& AName) const
{
  for (int I = 0; I < EntryCount; ++I)
    if (AName == QStringView(Entries[I].Name))
      return I;
  return -1;
}

QPixmap TVeltrixImageList::Bitmap(int AIndex, const QSize& ASize) const
{
  return InList(AIndex) ? VeltrixPicture(Name(AIndex), ASize) : QPixmap();
}
