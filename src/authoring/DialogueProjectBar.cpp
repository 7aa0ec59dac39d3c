/*
 * Builds a bar of three groups side by side, each a row of picture, caption and one control that
 * takes the width left over. The constructor first gives the bar its own layout, then has the
 * three build methods create the groups, and only then places them, because the group pointers are
 * unset until those methods have run. The outer groups have fixed widths and the middle one
 * stretches. A change of index in either chooser leaves the bar as its own signal without the
 * index, so a receiver reads the choice from the chooser.
 */
#include "authoring/DialogueProjectBar.h"

#include "authoring/VeltrixPictures.h"
#include "dialogue/LanguageMap.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// A picture of APictureSize pixels, centred in a label AWidth wide (by
// default the picture's size) with the margins around it.
QLabel* NewPicture(QWidget* AParent, const QPixmap& APicture, int APictureSize, const QMargins& AMargins,
                   int AWidth = 0)
{
  auto* Label = new QLabel(AParent);
  // A label's fixed width includes its contents margins, so they are added to keep the full width
  // for the picture.
  Label->setFixedWidth((AWidth > 0 ? AWidth : APictureSize) + AMargins.left() + AMargins.right());
  Label->setContentsMargins(AMargins);
  Label->setAlignment(Qt::AlignCenter);
  // Keeps the proportions: a 64 by 32 picture at size 32 becomes 32 by 16 and is centred.
  Label->setPixmap(APicture.scaled(APictureSize, APictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return Label;
}

QLabel* NewCaption(QWidget* AParent, const QString& AText, int AWidth)
{
  auto* Label = new QLabel(AText, AParent);
  Label->setFixedWidth(AWidth);
  return Label;
}

// A row of picture, caption and the control that takes the rest.
QHBoxLayout* NewRowLayout(QWidget* AOwner)
{
  auto* Layout = new QHBoxLayout(AOwner);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  return Layout;
}

void FillRow(QWidget* AGroup, QLabel* APicture, QLabel* ACaption, QWidget* AControl, const QMargins& AMargins)
{
  QHBoxLayout* Row = NewRowLayout(AGroup);
  Row->addWidget(APicture);
  Row->addWidget(ACaption);
  Row->addWidget(AControl, 1);
  // Replaces the zero margins from NewRowLayout, which the bar's own row keeps.
  Row->setContentsMargins(AMargins);
}

} // namespace

TVeltrixDialogueProjectBar::TVeltrixDialogueProjectBar(QWidget* AParent)
  : QFrame(AParent)
{
  setFixedHeight(40);
  QHBoxLayout* Bar = NewRowLayout(this);
  BuildProjectGroup();
  BuildDialoguesGroup();
  BuildLanguageGroup();
  Bar->addWidget(FProjectGrp);
  Bar->addWidget(FDialoguesGrp, 1);
  Bar->addWidget(FLanguageGrp);
}

void TVeltrixDialogueProjectBar::BuildProjectGroup()
{
  FProjectGrp = new QWidget(this);
  FProjectGrp->setFixedWidth(240);
  FPrjGrpIcn = NewPicture(FProjectGrp, ProjectPicture(), 32, QMargins(8, 4, 0, 4));
  FPrjGrpLbl = NewCaption(FProjectGrp, QStringLiteral("Project"), 48);
  FPrjGrpName = new QLineEdit(FProjectGrp);
  // Of the 240 pixels the picture label takes 40 and the caption 48, which leaves 152 for the
  // name.
  FillRow(FProjectGrp, FPrjGrpIcn, FPrjGrpLbl, FPrjGrpName, QMargins(0, 4, 0, 4));
}

void TVeltrixDialogueProjectBar::BuildDialoguesGroup()
{
  FDialoguesGrp = new QWidget(this);
  // 40 wide between margins 8, 8, 0, 8: the picture takes the 24 pixels left between top and bottom.
  FDlgGrpIcn = NewPicture(FDialoguesGrp, DialoguesPicture(), 24, QMargins(8, 8, 0, 8), 40);
  FDlgGrpLbl = NewCaption(FDialoguesGrp, QStringLiteral("Dialogues"), 64);
  FDlgGrpCmbBx = new QComboBox(FDialoguesGrp);
  FillRow(FDialoguesGrp, FDlgGrpIcn, FDlgGrpLbl, FDlgGrpCmbBx, QMargins(0, 4, 4, 4));
  // Connected while the list is empty, so the first entry added later becomes current and already
  // emits DialogueChanged, unless signals are blocked.
  connect(FDlgGrpCmbBx, &QComboBox::currentIndexChanged, this, &TVeltrixDialogueProjectBar::DialogueChanged);
}

void TVeltrixDialogueProjectBar::BuildLanguageGroup()
{
  FLanguageGrp = new QWidget(this);
  FLanguageGrp->setFixedWidth(200);
  FLngGrpCmbBx = new QComboBox(FLanguageGrp);
  for (const QString& Code : LanguageCodes())
    FLngGrpCmbBx->addItem(Code, Code);
  FLngGrpCmbBx->setCurrentIndex(0);
  FLngGrpIcn = NewPicture(FLanguageGrp, LanguagePicture(), 32, QMargins(4, 4, 4, 4));
  FLngGrpLbl = NewCaption(FLanguageGrp, QStringLiteral("Language"), 64);
  FillRow(FLanguageGrp, FLngGrpIcn, FLngGrpLbl, FLngGrpCmbBx, QMargins(0, 4, 4, 4));
  // Connected after the codes are in, so filling the list does not emit LanguageChanged.
  connect(FLngGrpCmbBx, &QComboBox::currentIndexChanged, this, &TVeltrixDialogueProjectBar::LanguageChanged);
}
