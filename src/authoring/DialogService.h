#pragma once

#include "core/Value.h"
#include "flowchart/FlowChartInputDialog.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

class QWidget;
class TFlowChartInputDialog;

// Every question, message and input prompt of the authoring screens goes
// through the current dialog service, so that tests answer them instead of a
// person and no modal box ever blocks a test. The default service shows real
// modal boxes.
class TVeltrixDialogService
{
public:
  virtual ~TVeltrixDialogService() = default;

  // A confirmation with the buttons Yes and No, Yes the default; returns the
  // button chosen (anything but Yes counts as a refusal).
  virtual QMessageBox::StandardButton Confirm(const QString& AText);
  // A question with the buttons Save, Discard and Cancel, Save the default;
  // returns the button chosen (anything else counts as Cancel).
  virtual QMessageBox::StandardButton AskToSave(const QString& AText);
  // An information box with an OK button.
  virtual void ShowMessage(const QString& AText);
  // A box with the warning icon and an OK button, for what went wrong.
  virtual void ShowWarning(const QString& AText);
  // A text prompt per entry of APrompts, each starting with the value at the
  // same position of AValues; true, with AValues edited, on OK.
  virtual bool InputQuery(const QString& ACaption, const QStringList& APrompts, QStringList& AValues);
  // The application's shared typed-value input dialog (one field per
  // caption); true, with AValues edited, on OK.
  virtual bool ExecuteInput(const QString& ATitle, const QStringList& ACaptions, QList<TValue>& AValues);

  // A file chooser for an existing file, or for a file to write (no
  // question before replacing one); an empty text when cancelled. AFilter is
  // in Qt's form ("Name (*.ext)").
  virtual QString GetOpenFileName(const QString& ATitle, const QString& ADirectory, const QString& AFilter);
  virtual QString GetSaveFileName(const QString& ATitle, const QString& ADirectory, const QString& AFilter);

  // The dialog the shared input prompts use; made on first use when the
  // application has not set one.
  void SetInputDialog(TFlowChartInputDialog* ADialog) { FInputDialog = ADialog; }
  TFlowChartInputDialog* InputDialog();

  // The title of the boxes; the application's name unless set.
  static QString Caption();
  static void SetCaption(const QString& ACaption);

  // The service in use, process-wide; never null.
  static TVeltrixDialogService& Current();
  // Makes AService the current one (null restores the default); returns the
  // previous one. The caller keeps ownership.
  static TVeltrixDialogService* SetCurrent(TVeltrixDialogService* AService);

private:
  QPointer<TFlowChartInputDialog> FInputDialog;
};
