#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// The designer's own pictures, painted in code: white drawings on a
// transparent ground, made for the chart's dark background. Each is drawn
// afresh at the size asked for, so it stays sharp at any size and pixel
// ratio; the few taken from the flowchart's built-in icons are scaled when
// asked for at another size than their 24 x 24.

// Whether a picture of that name exists (the image list's names and
// "project", "dialogues", "language").
bool HasVeltrixPicture(const QString& AName);
// The picture AName painted on exactly ASize pixels; a null pixmap for an
// unknown name or an empty size.
QPixmap VeltrixPicture(const QString& AName, const QSize& ASize);

// The project bar's group pictures, 48 x 48.
QPixmap ProjectPicture();
QPixmap DialoguesPicture();
QPixmap LanguagePicture();

// What a pattern's edit and trash icons show when no image list is given,
// at the icon's size.
QPixmap EditFallbackPicture(const QSize& ASize);
QPixmap TrashFallbackPicture(const QSize& ASize);

// The application's icon: the "dialogues" picture on a rounded tile, ASize
// pixels square; and the icon holding it at the usual desktop sizes.
QImage VeltrixApplicationIcon(int ASize);
QIcon VeltrixApplicationIcon();
