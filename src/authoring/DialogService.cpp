/*
 * Shows the program's questions, messages and file choosers as modal dialogs and returns the
 * answers. Callers get the service from Current, which gives the one set by SetCurrent or else a
 * built-in default, so another service can take its place. The message boxes share one caption,
 * and the dialogs built here take the active window as their parent.
 */
#include "authoring/DialogService.h"

#include "flowchart/FlowChartInputDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Not owned: null stands for the default service, and whoever sets another keeps it alive until it
// is replaced.
TVeltrixDialogService* GCurrentService = nullptr;
QString GCaption;

QWidget* DialogParent()
{
  return QApplication::activeWindow();
}

// Hides the files the user may not write, as the open dialog should; folders
// stay, so that every place can still be reached.
class TWritableFilesOnly : public QSortFilterProxyModel
{
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
  bool filterAcceptsRow(int ARow, const QModelIndex& AParent) const override
  {
    const auto* Files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Without a file system model as its source the filter cannot judge a row, so it lets all of
    // them through.
    if (!Files)
      return true;
    const QFileInfo Info = Files->fileInfo(Files->index(ARow, 0, AParent));
    return Info.isDir() || Info.isWritable();
  }
};

// "dia" of "Dialogue-File (*.dia)": the suffix of a filter's first pattern.
QString FirstSuffixOf(const QString& AFilter)
{
  // "Pictures (*.png *.jpg)" gives "png"; "All files (*)" has no suffix to find and gives an empty
  // string.
  const QRegularExpressionMatch Match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(AFilter);
  return Match.hasMatch() ? Match.captured(1) : QString();
}

} // namespace

QMessageBox::StandardButton TVeltrixDialogService::Confirm(const QString& AText)
{
  return QMessageBox::question(DialogParent(), Caption(), AText,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
}

QMessageBox::StandardButton TVeltrixDialogService::AskToSave(const QString& AText)
{
  // Enter saves; closing the box counts as Cancel, not as Discard.
  return QMessageBox::question(DialogParent(), Caption(), AText,
                               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
}

void TVeltrixDialogService::ShowMessage(const QString& AText)
{
  QMessageBox::information(DialogParent(), Caption(), AText);
}

void TVeltrixDialogService::ShowWarning(const QString& AText)
{
  QMessageBox::warning(DialogParent(), Caption(), AText);
}

// AValues supplies the initial texts and takes the results. It is written only after OK, so a
// cancelled dialog leaves it unchanged.
bool TVeltrixDialogService::InputQuery(const QString& ACaption, const QStringList& APrompts, QStringList& AValues)
{
  QDialog Dialog(DialogParent());
  Dialog.setWindowTitle(ACaption);
  // The layout and the fields are children of the dialog on the stack and go with it on either
  // return.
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
  // The list grows to one value per prompt, which keeps the assignments below in range: three
  // prompts with one value add two empty entries. Values beyond the last prompt stay as they were.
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
  QFileDialog Dialog(DialogParent(), ATitle, ADirectory, AFilter);
  Dialog.setFileMode(QFileDialog::ExistingFile);
  // Only the dialog's own file list can be filtered.
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  // A proxy model works only with Qt's own dialog, so the option above must be set first. The
  // dialog is the proxy's parent and deletes it.
  Dialog.setProxyModel(new TWritableFilesOnly(&Dialog));
  // Cancelling gives an empty name, which callers must tell from a choice.
  return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() ? Dialog.selectedFiles().first()
                                                                                 : QString();
}

QString TVeltrixDialogService::GetSaveFileName(const QString& ATitle, const QString& ADirectory,
                                              const QString& AFilter)
{
  QFileDialog Dialog(DialogParent(), ATitle, ADirectory, AFilter);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without a suffix takes that of the chosen filter.
  Dialog.setDefaultSuffix(FirstSuffixOf(Dialog.selectedNameFilter()));
  // The default suffix has to follow the filter while the dialog is open: after a switch from
  // "*.png" to "*.svg", the typed name "chart" becomes "chart.svg".
  QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog,
                   [&Dialog](const QString& AFilter) { Dialog.setDefaultSuffix(FirstSuffixOf(AFilter)); });
  // The name of an existing file is accepted without a question, so asking before it is
  // overwritten is up to the caller.
  Dialog.setOption(QFileDialog::DontConfirmOverwrite);
  return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() ? Dialog.selectedFiles().first()
                                                                                 : QString();
}

TFlowChartInputDialog* TVeltrixDialogService::InputDialog()
{
  // Built at the first input and reused by later ones.
  if (!FInputDialog)
  {
    // Lives as long as the process, like the application's own dialog.
    FInputDialog = new TFlowChartInputDialog();
  }
  return FInputDialog;
}

QString TVeltrixDialogService::Caption()
{
  // Until a caption is set, or after it is set to an empty one, the application's display name
  // serves.
  return GCaption.isEmpty() ? QApplication::applicationDisplayName() : GCaption;
}

void TVeltrixDialogService::SetCaption(const QString& ACaption)
{
  GCaption = ACaption;
}

TVeltrixDialogService& TVeltrixDialogService::Current()
{
  static TVeltrixDialogService Default;
  return GCurrentService ? *GCurrentService : Default;
}

TVeltrixDialogService* TVeltrixDialogService::SetCurrent(TVeltrixDialogService* AService)
{
  // The previous service is returned so that a temporary replacement can be undone by passing it
  // back; null, returned while the default was in use, restores the default.
  TVeltrixDialogService* Previous = GCurrentService;
  GCurrentService = AService;
  return Previous;
}
