// Renders the property editor and the input dialog, each with sample values,
// into PNG files for the documentation:
//   QT_QPA_PLATFORM=offscreen flowchart_screenshots <folder>
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartInputDialog.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>

namespace Screenshots {
// Q_ENUM_NS below needs the meta-object that this macro gives the namespace. Through it the
// enumerators' names can be read at run time.
Q_NAMESPACE
enum class TItemKind
{
  Question,
  Answer,
  Flow,
  Reference
};
Q_ENUM_NS(TItemKind)
} // namespace Screenshots

using Screenshots::TItemKind;

// Holds one property for each kind of value on show: text, enumeration, flag, whole number, float,
// point and list. Ident has only a READ function and so is read-only, while the MEMBER properties
// can also be written through the meta-object.
class TSampleItem : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString Ident READ Ident)
  Q_PROPERTY(QString DisplayName MEMBER DisplayName)
  Q_PROPERTY(Screenshots::TItemKind Kind MEMBER Kind)
  Q_PROPERTY(bool Enabled MEMBER Enabled)
  Q_PROPERTY(int DisplayTime MEMBER DisplayTime)
  Q_PROPERTY(float Volume MEMBER Volume)
  Q_PROPERTY(TPoint3D Position MEMBER Position)
  Q_PROPERTY(QStringList Notes MEMBER Notes)

public:
  QString Ident() const { return QStringLiteral("question-item-4711"); }
  QString DisplayName = QStringLiteral("Greeting");
  TItemKind Kind = TItemKind::Question;
  bool Enabled = true;
  int DisplayTime = 2500;
  float Volume = -3.5f;
  TPoint3D Position{120, 48, 0};
  QStringList Notes{QStringLiteral("Asked once per visit."), QStringLiteral("Answers follow below.")};
};

namespace {

// Paints the widget with its children into a pixmap. The image format follows from the suffix of
// APath, so ".png" gives a PNG.
bool Save(QWidget& AWidget, const QString& APath)
{
  const bool Saved = AWidget.grab().save(APath);
  QTextStream(Saved ? stdout : stderr) << (Saved ? "wrote " : "failed to write ") << APath << Qt::endl;
  return Saved;
}

} // namespace

int main(int argc, char** argv)
{
  QApplication App(argc, argv);
  const QDir Folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

  // Declared before Editor, so it is destroyed after the editor that was loaded with its address.
  TSampleItem Item;
  TFlowChartEditorFrame Editor;
  Editor.resize(320, 600);
  Editor.LoadInstance(&Item);
  Editor.show();

  TFlowChartInputDialog Dialog;
  // Names and values correspond by position, five of each: "id" goes with "flow-item-815", while
  // "display-name" and "reference-id" get empty strings.
  Dialog.Prepare(QStringLiteral("Type in item parameters ..."),
                 {QStringLiteral("kind"), QStringLiteral("id"), QStringLiteral("display-name"), QStringLiteral("text"),
                  QStringLiteral("reference-id")},
                 {TValue::FromEnum(TItemKind::Flow), TValue(QStringLiteral("flow-item-815")), TValue(QString()),
                  TValue(QStringLiteral("Hello there!")), TValue(QString())});
  Dialog.show();
  // Handles the events that showing the two windows has queued, before they are grabbed.
  QApplication::processEvents();

  // If the editor's picture fails, && skips the dialog's picture and the program returns 1.
  const bool Saved = Save(Editor, Folder.filePath(QStringLiteral("editor.png"))) &&
                     Save(Dialog, Folder.filePath(QStringLiteral("input-dialog.png")));
  return Saved ? 0 : 1;
}

#include "FlowChartScreenshots.moc"
