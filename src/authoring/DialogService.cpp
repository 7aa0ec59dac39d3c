#include "authoring/DialogService.h"

#include "flowchart/FlowChartInputDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>

namespace {

TVeltrixDialogService* GCurrentService = nullptr;

QWidget* DialogParent()
{
  return QApplication::activeWindow();
}

} // namespace

QMessageBox::StandardButton TVeltrixDialogService::Confirm(const QString& AText)
{
  return QMessageBox::question(DialogParent(), QApplication::applicationDisplayName(), AText,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
}

void TVeltrixDialogService::ShowMessage(const QString& AText)
{
  QMessageBox::information(DialogParent(), QApplication::applicationDisplayName(), AText);
}

bool TVeltrixDialogService::InputQuery(const QString& ACaption, const QStringList& APrompts, QStringList& AValues)
{
  QDialog Dialog(DialogParent());
  Dialog.setWindowTitle(ACaption);
  auto* Form = new QFormLayout(&Dialog);
  QList<QLineEdit*> Edits;
  for (qsizetype I = 0; I < APrompts.size(); ++I) {
    auto* Edit = new QLineEdit(I < AValues.size() ? AValues[I] : QString(), &Dialog);
    Form->addRow(APrompts[I], Edit);
    Edits.append(Edit);
  }
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
  QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
  QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
  Form->addRow(Buttons);
  if (Dialog.exec() != QDialog::Accepted)
    return false;
  while (AValues.size() < Edits.size())
    AValues.append(QString());
  for (qsizetype I = 0; I < Edits.size(); ++I)
    AValues[I] = Edits[I]->text();
  return true;
}

bool TVeltrixDialogService::ExecuteInput(const QString& ATitle, const QStringList& ACaptions, QList<TValue>& AValues)
{
  return InputDialog()->Execute(ATitle, ACaptions, AValues);
}

QString TVeltrixDialogService::GetOpenFileName(const QString& ATitle, const QString& ADirectory,
                                              const QString& AFilter)
{
  return QFileDialog::getOpenFileName(DialogParent(), ATitle, ADirectory, AFilter, nullptr,
                                      QFileDialog::ReadOnly);
}

QString TVeltrixDialogService::GetSaveFileName(const QString& ATitle, const QString& ADirectory,
                                              const QString& AFilter)
{
  QFileDialog Dialog(DialogParent(), ATitle, ADirectory, AFilter);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setDefaultSuffix(QStringLiteral("dia"));
  Dialog.setOption(QFileDialog::DontConfirmOverwrite);
  return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() ? Dialog.selectedFiles().first()
                                                                                 : QString();
}

TFlowChartInputDialog* TVeltrixDialogService::InputDialog()
{
  if (!FInputDialog)
  {
    // Lives as long as the process, like the application's own dialog.
    FInputDialog = new TFlowChartInputDialog();
  }
  return FInputDialog;
}

TVeltrixDialogService& TVeltrixDialogService::Current()
{
  static TVeltrixDialogService Default;
  return GCurrentService ? *GCurrentService : Default;
}

TVeltrixDialogService* TVeltrixDialogService::SetCurrent(TVeltrixDialogService* AService)
{
  TVeltrixDialogService* Previous = GCurrentService;
  GCurrentService = AService;
  return Previous;
}
