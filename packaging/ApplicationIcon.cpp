// Writes the designer's application icon once for each size into the hicolor
// layout:
//   QT_QPA_PLATFORM=offscreen veltrix_application_icon FOLDER SIZE...
// writes FOLDER/SIZExSIZE/apps/veltrix-designer.png.
#include "authoring/VeltrixPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

// Returns 2 for wrong arguments and 1 when a file cannot be written. Sizes are handled in turn, so
// icons written before a bad size stay on disk.
int main(int argc, char** argv)
{
  QGuiApplication App(argc, argv);
  QTextStream Err(stderr);
  const QStringList Args = App.arguments().mid(1);
  if (Args.size() < 2) {
    Err << "usage: veltrix_application_icon FOLDER SIZE...\n";
    return 2;
  }
  const QDir Folder(Args[0]);
  for (const QString& Text : Args.mid(1)) {
    bool Ok = false;
    const int Size = Text.toInt(&Ok);
    if (!Ok || Size < 8) {
      Err << "veltrix_application_icon: not a size: " << Text << "\n";
      return 2;
    }
    // Both places take the same number: 48 gives "48x48/apps".
    const QString Sub = QStringLiteral("%1x%1/apps").arg(Size);
    const QString File = Folder.filePath(Sub + QStringLiteral("/veltrix-designer.png"));
    // The folder has to exist before the save, which does not create it; mkpath also succeeds when
    // it is already there.
    if (!Folder.mkpath(Sub) || !VeltrixApplicationIcon(Size).save(File, "PNG")) {
      Err << "veltrix_application_icon: cannot write " << File << "\n";
      return 1;
    }
  }
  return 0;
}
