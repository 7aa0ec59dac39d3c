#pragma once

#include "authoring/DialogService.h"

// The dialog service of a run without a person at the screen (a picture
// taken from the command line): every message goes to standard error behind
// the name of the file the run is about, no question waits for an answer
// (each is refused), and the run remembers that something was reported so
// that it can end with a failure. Made current while it lives.
class TBatchDialogService : public TVeltrixDialogService
{
public:
  explicit TBatchDialogService(const QString& AFileName);
  ~TBatchDialogService() override;
  TBatchDialogService(const TBatchDialogService&) = delete;
  TBatchDialogService& operator=(const TBatchDialogService&) = delete;

  // Whether anything was reported or asked.
  bool Failed() const { return FFailed; }
  // Reports AText as every message is reported.
  void Report(const QString& AText);

  QMessageBox::StandardButton Confirm(const QString& AText) override;
  QMessageBox::StandardButton AskToSave(const QString& AText) override;
  void ShowMessage(const QString& AText) override;
  void ShowWarning(const QString& AText) override;
  bool InputQuery(const QString& ACaption, const QStringList& APrompts, QStringList& AValues) override;
  bool ExecuteInput(const QString& ATitle, const QStringList& ACaptions, QList<TValue>& AValues) override;
  QString GetOpenFileName(const QString& ATitle, const QString& ADirectory, const QString& AFilter) override;
  QString GetSaveFileName(const QString& ATitle, const QString& ADirectory, const QString& AFilter) override;

private:
  QString FFileName;
  bool FFailed = false;
  TVeltrixDialogService* FPrevious;
};
