#include "app/DesignerApplication.h"

#include "authoring/DialogService.h"
#include "authoring/VeltrixPictures.h"
#include "core/UnhandledError.h"

#include <QPalette>
#include <QStyleFactory>

namespace {

// The chart is dark and the pictures are light, so the whole window is dark.
QPalette DarkPalette()
{
  QPalette Palette;
  const QColor Window(0x35, 0x35, 0x35), Base(0x25, 0x25, 0x25), Text(0xE8, 0xE8, 0xE8);
  Palette.setColor(QPalette::Window, Window);
  Palette.setColor(QPalette::WindowText, Text);
  Palette.setColor(QPalette::Base, Base);
  Palette.setColor(QPalette::AlternateBase, Window);
  Palette.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
  Palette.setColor(QPalette::ToolTipText, Text);
  Palette.setColor(QPalette::Text, Text);
  Palette.setColor(QPalette::Button, Window);
  Palette.setColor(QPalette::ButtonText, Text);
  Palette.setColor(QPalette::BrightText, Qt::red);
  Palette.setColor(QPalette::Highlight, QColor(0x3D, 0x7A, 0xC8));
  Palette.setColor(QPalette::HighlightedText, Qt::white);
  Palette.setColor(QPalette::Link, QColor(0x6C, 0xA8, 0xF0));
  Palette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
  for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    Palette.setColor(QPalette::Disabled, Role, QColor(0x80, 0x80, 0x80));
  return Palette;
}

} // namespace

TDesignerApplication::TDesignerApplication(int& AArgc, char** AArgv)
  : QApplication(AArgc, AArgv)
{
  setOrganizationName(QStringLiteral("Veltrix"));
  setApplicationName(QStringLiteral("veltrix-designer"));
  // Lets the desktop match the windows to the installed menu entry and icon.
  setDesktopFileName(QStringLiteral("veltrix-designer"));
  setWindowIcon(VeltrixApplicationIcon());
  // Not the application's display name: the platform would add that to
  // every window title that does not end with it, after the file's name.
  TVeltrixDialogService::SetCaption(QStringLiteral("Veltrix - Dialogue Designer"));
  setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  setPalette(DarkPalette());
  SetUnhandledErrorHandler(&ShowError);
}

bool TDesignerApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (...) {
    ReportUnhandledError(std::current_exception());
    return false;
  }
}

void TDesignerApplication::ShowError(const QString& AMessage)
{
  TVeltrixDialogService::Current().ShowMessage(AMessage);
}
