/*
 * Stands in for the user when nobody can answer a dialog: each request becomes one line on stderr
 * and is declined at once. The service makes itself the current one while it lives and then puts
 * the previous one back, so nested services must be destroyed in reverse order of their creation.
 */
#include "app/BatchDialogService.h"

#include <QCoreApplication>
#include <cstdio>

TBatchDialogService::TBatchDialogService(const QString& AFileName)
  : FFileName(AFileName), FPrevious(SetCurrent(this))
{
}

TBatchDialogService::~TBatchDialogService()
{
  SetCurrent(FPrevious);
}

void TBatchDialogService::Report(const QString& AText)
{
  // Set by every report, even a plain message or a question.
  FFailed = true;
  const QString Source = FFileName.isEmpty() ? QCoreApplication::applicationName() : FFileName;
  // One line per message: a message's own line breaks would split it.
  QString Text = AText;
  // CR LF goes first, so that the pair becomes one space instead of two.
  Text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
  std::fprintf(stderr, "%s: %s\n", qUtf8Printable(Source), qUtf8Printable(Text));
  std::fflush(stderr);
}

QMessageBox::StandardButton TBatchDialogService::Confirm(const QString& AText)
{
  Report(AText);
  return QMessageBox::No;
}

QMessageBox::StandardButton TBatchDialogService::AskToSave(const QString& AText)
{
  // Nothing is written behind the user's back.
  Report(AText);
  return QMessageBox::Discard;
}

void TBatchDialogService::ShowMessage(const QString& AText)
{
  Report(AText);
}

void TBatchDialogService::ShowWarning(const QString& AText)
{
  Report(AText);
}

// Declined like a cancelled dialog, with the caller's values left as they were.
bool TBatchDialogService::InputQuery(const QString& ACaption, const QStringList&, QStringList&)
{
  Report(ACaption);
  return false;
}

bool TBatchDialogService::ExecuteInput(const QString& ATitle, const QStringList&, QList<TValue>&)
{
  Report(ATitle);
  return false;
}

QString TBatchDialogService::GetOpenFileName(const QString& ATitle, const QString&, const QString&)
{
  Report(ATitle);
  // Qt's own file dialogs also return an empty name on cancel.
  return QString();
}

QString TBatchDialogService::GetSaveFileName(const QString& ATitle, const QString&, const QString&)
{
  Report(ATitle);
  return QString();
}
