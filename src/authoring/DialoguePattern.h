#pragma once

#include "flowchart/FlowChartButton.h"
#include "flowchart/FlowChartContainerPattern.h"

#include <QIcon>
#include <QPointer>

// Switches shared by every dialogue chart and pattern of the process.
namespace VeltrixDialogueChart {
// While on, destroying a dialogue pattern deletes the element it shows.
extern bool FreeInstancesWithPatterns;
// On only while a chart is emptied, so that emptying it never touches the model.
extern bool ClearingFlowChart;
} // namespace VeltrixDialogueChart

// A pattern of the dialogue chart: a container pattern with an edit button in
// its header. Destroying it deletes the dialogue element it shows (with that
// element's own subtree), unless the chart is only being emptied.
class TFlowChartDialoguePattern : public TFlowChartContainerPattern
{
  Q_OBJECT
  Q_PROPERTY(TFlowChartButton* EditButton READ EditButton STORED false)
  Q_PROPERTY(TFlowChartImage* EditIcon READ EditIcon STORED false)

public:
  Q_INVOKABLE explicit TFlowChartDialoguePattern(QObject* AOwner = nullptr);
  ~TFlowChartDialoguePattern() override;

  virtual TFlowChartButton* EditButton() const;
  virtual TFlowChartImage* EditIcon() const;

  // The edit icon shows picture AIndex of AImages, or without a list the
  // built-in pencil.
  void SetEditIconImage(const QList<QIcon>* AImages, int AIndex);
  // A red frame around the body while the pattern is in the editor.
  void MarkAsEditing();
  void UnmarkAsEditing();

protected:
  void CreateVisuals() override;
  // Adds a round header button with a picture inside; the button carries tag
  // AButtonTag, its picture AIconTag.
  TFlowChartButton* AddHeaderButton(TFlowChartAlign AAlign, const QString& AHint, int AButtonTag, int AIconTag);
  // Without a picture list the built-in picture AFallback draws stands in.
  using TFallbackPicture = QPixmap (*)(const QSize& ASize);
  static void SetButtonIcon(TFlowChartImage* AIcon, const QList<QIcon>* AImages, int AIndex,
                            TFallbackPicture AFallback);

private:
  void BuildEditButton();

  mutable QPointer<TFlowChartButton> FEditButton;
};

// A dialogue pattern that the author may delete through a second header
// button; what deleting means depends on the element shown.
class TFlowChartDialogueDeletablePattern : public TFlowChartDialoguePattern
{
  Q_OBJECT
  Q_PROPERTY(TFlowChartButton* DeleteButton READ DeleteButton STORED false)
  Q_PROPERTY(TFlowChartImage* TrashIcon READ TrashIcon STORED false)

public:
  explicit TFlowChartDialogueDeletablePattern(QObject* AOwner = nullptr);

  // Asks, then deletes the pattern and its element.
  virtual void DeleteButtonClick() = 0;
  // Deletes the pattern and its element without asking.
  virtual void DeleteElement() = 0;
  virtual TFlowChartButton* DeleteButton() const;
  virtual TFlowChartImage* TrashIcon() const;

  // The trash icon shows picture AIndex of AImages, or without a list the
  // built-in waste bin.
  void SetTrashIconImage(const QList<QIcon>* AImages, int AIndex);

protected:
  void CreateVisuals() override;

private:
  void BuildDeleteButton();

  mutable QPointer<TFlowChartButton> FDeleteButton;
};
