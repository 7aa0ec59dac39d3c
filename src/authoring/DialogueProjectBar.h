#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;

// The row above the dialogue chart: the system's name, a chooser of the
// system's dialogues and a chooser of the language, each behind its picture
// and caption. It only shows and chooses; the chart frame fills the lists and
// acts on the choices.
class TVeltrixDialogueProjectBar : public QFrame
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueProjectBar(QWidget* AParent = nullptr);

  QLineEdit* ProjectName() const { return FPrjGrpName; }
  QComboBox* DialoguesList() const { return FDlgGrpCmbBx; }
  QComboBox* LanguagesList() const { return FLngGrpCmbBx; }

signals:
  // The entry chosen in the dialogue or the language chooser changed.
  void DialogueChanged();
  void LanguageChanged();

private:
  void BuildProjectGroup();
  void BuildDialoguesGroup();
  void BuildLanguageGroup();

  QWidget* FProjectGrp;
  QLabel* FPrjGrpIcn;
  QLabel* FPrjGrpLbl;
  QLineEdit* FPrjGrpName;
  QWidget* FDialoguesGrp;
  QLabel* FDlgGrpIcn;
  QLabel* FDlgGrpLbl;
  QComboBox* FDlgGrpCmbBx;
  QWidget* FLanguageGrp;
  QLabel* FLngGrpLbl;
  QLabel* FLngGrpIcn;
  QComboBox* FLngGrpCmbBx;
};
