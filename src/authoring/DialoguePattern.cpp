/*
 * Draws the header buttons of a dialogue element's chart pattern, one for editing and, in the
 * deletable variant, one for deleting, and ties the element's lifetime to the pattern. Buttons and
 * icons are found again by tag, and icons stay without a picture until one of the icon setters
 * runs. Two global flags decide whether destroying a pattern also frees its element.
 */
#include "authoring/DialoguePattern.h"

#include "dialogue/DialogueElements.h"
#include "authoring/VeltrixPictures.h"

namespace VeltrixDialogueChart {
// A pattern's destructor frees its element only while this is true and ClearingFlowChart is false.
bool FreeInstancesWithPatterns = true;
bool ClearingFlowChart = false;
} // namespace VeltrixDialogueChart

namespace {

// FindPart looks parts up by these numbers, so a button and its icon carry different ones: 0 and 2
// for edit, 1 and 3 for delete.
enum TPartTag
{
  EditButtonTag = 0,
  DeleteButtonTag = 1,
  EditIconTag = 2,
  TrashIconTag = 3
};


} // namespace

// --- TFlowChartDialoguePattern

TFlowChartDialoguePattern::TFlowChartDialoguePattern(QObject* AOwner)
  : TFlowChartContainerPattern(AOwner)
{
  // Virtual calls made during base construction do not reach this class's CreateVisuals, so the
  // button is built here as well.
  BuildEditButton();
}

TFlowChartDialoguePattern::~TFlowChartDialoguePattern()
{
  // Only an element that may be freed below is watched: emptying the chart
  // frees none, and a watch costs each element an allocation.
  const bool MayFree = !VeltrixDialogueChart::ClearingFlowChart && VeltrixDialogueChart::FreeInstancesWithPatterns;
  // The QPointer turns null if Release() already deletes the element, which keeps the delete below
  // from freeing it twice.
  const QPointer<QObject> Element = MayFree ? Instance() : nullptr;
  // The pattern's own relations go first: the patterns below it leave, and
  // with them their elements, while this element still holds them.
  Release();
  // Unwatched (Element null) unless it may be freed; the flags are read
  // again, as the release may have started a clear.
  if (!Element || VeltrixDialogueChart::ClearingFlowChart || !VeltrixDialogueChart::FreeInstancesWithPatterns)
    return;
  // An element leaves its collection when it is freed.
  delete Element.data();
}

void TFlowChartDialoguePattern::CreateVisuals()
{
  TFlowChartContainerPattern::CreateVisuals();
  BuildEditButton();
}

void TFlowChartDialoguePattern::BuildEditButton()
{
  FEditButton = AddHeaderButton(TFlowChartAlign::Right, QStringLiteral("Edit ..."), EditButtonTag, EditIconTag);
}

// The picture fills the button and ignores hits, leaving them to the button. With a width of 32
// and margins of 4 on both sides, 24 remain for the picture.
TFlowChartButton* TFlowChartDialoguePattern::AddHeaderButton(TFlowChartAlign AAlign, const QString& AHint,
                                                            int AButtonTag, int AIconTag)
{
  auto* Button = new TFlowChartButton;
  Adopt(Button, Header());
  Button->SetAlign(AAlign);
  Button->SetWidth(32);
  Button->SetText(QString());
  Button->SetStyleName(QStringLiteral("transparentcirclebuttonstyle"));
  Button->SetHint(AHint);
  Button->SetTag(AButtonTag);

  auto* Picture = new TFlowChartImage;
  Adopt(Picture, Button);
  Picture->SetHitTest(false);
  Picture->SetAlign(TFlowChartAlign::Client);
  Picture->SetTag(AIconTag);
  Picture->SetMargins(QMarginsF(4, 4, 4, 4));
  return Button;
}

// Searches by tag only while the cached pointer is empty, then keeps the result.
TFlowChartButton* TFlowChartDialoguePattern::EditButton() const
{
  if (!FEditButton)
    FEditButton = FindPart<TFlowChartButton>(EditButtonTag);
  return FEditButton;
}

TFlowChartImage* TFlowChartDialoguePattern::EditIcon() const
{
  return FindPart<TFlowChartImage>(EditIconTag);
}

// Without a list the fallback is drawn; with one, an index outside it empties the icon, such as -1
// or 3 for three images. Each dimension is at least 24, so 40 x 10 becomes 40 x 24.
void TFlowChartDialoguePattern::SetButtonIcon(TFlowChartImage* AIcon, const QList<QIcon>* AImages, int AIndex,
                                              TFallbackPicture AFallback)
{
  if (!AIcon)
    return;
  const QSize Size = AIcon->Size().toSize().expandedTo(QSize(24, 24));
  if (!AImages) {
    AIcon->SetBitmap(AFallback(Size));
    return;
  }
  AIcon->SetBitmap(AIndex >= 0 && AIndex < AImages->size() ? AImages->at(AIndex).pixmap(Size) : QPixmap());
}

void TFlowChartDialoguePattern::SetEditIconImage(const QList<QIcon>* AImages, int AIndex)
{
  SetButtonIcon(EditIcon(), AImages, AIndex, &EditFallbackPicture);
}

void TFlowChartDialoguePattern::MarkAsEditing()
{
  Rectangle()->Stroke().Enabled = true;
  Rectangle()->Stroke().Dash = Qt::SolidLine;
  Rectangle()->Stroke().Color = 0xFFFF0000;
  Rectangle()->Stroke().Thickness = 4;
  Rectangle()->update();
}

// Only the enabled flag is reset; MarkAsEditing sets dash, colour and thickness anew each time.
void TFlowChartDialoguePattern::UnmarkAsEditing()
{
  Rectangle()->Stroke().Enabled = false;
  Rectangle()->update();
}

// --- TFlowChartDialogueDeletablePattern

TFlowChartDialogueDeletablePattern::TFlowChartDialogueDeletablePattern(QObject* AOwner)
  : TFlowChartDialoguePattern(AOwner)
{
  BuildDeleteButton();
}

void TFlowChartDialogueDeletablePattern::CreateVisuals()
{
  TFlowChartDialoguePattern::CreateVisuals();
  BuildDeleteButton();
}

void TFlowChartDialogueDeletablePattern::BuildDeleteButton()
{
  FDeleteButton =
    AddHeaderButton(TFlowChartAlign::MostRight, QStringLiteral("Delete ..."), DeleteButtonTag, TrashIconTag);
}

TFlowChartButton* TFlowChartDialogueDeletablePattern::DeleteButton() const
{
  if (!FDeleteButton)
    FDeleteButton = FindPart<TFlowChartButton>(DeleteButtonTag);
  return FDeleteButton;
}

TFlowChartImage* TFlowChartDialogueDeletablePattern::TrashIcon() const
{
  return FindPart<TFlowChartImage>(TrashIconTag);
}

// Follows the same list and index rules as the edit icon, with the trash picture as fallback.
void TFlowChartDialogueDeletablePattern::SetTrashIconImage(const QList<QIcon>* AImages, int AIndex)
{
  SetButtonIcon(TrashIcon(), AImages, AIndex, &TrashFallbackPicture);
}
