#pragma once

#include <QString>

class QObject;
class TFlowChartPattern;

// What a canvas asks and tells about the patterns built from its templates,
// answered by one object for all of them. A canvas with a policy points the
// event slots of its template patterns at it (the patterns built from a
// template copy them), so every question and notification of the chart
// reaches the policy, and so can any other part that needs the same answers.
// Each default answers as an unset event slot would.
class TFlowChartPolicy
{
public:
  virtual ~TFlowChartPolicy() = default;

  // --- may this happen?
  // May a drop of template pattern ATemplate on AParent (null: the empty
  // canvas) build a pattern? AInstance becomes the new pattern's instance.
  virtual bool CanCreate(TFlowChartPattern* ATemplate, TFlowChartPattern* AParent, QObject*& AInstance);
  // May a drop link the existing pattern ASource to ADest? AAllowed is the
  // answer without a policy, ADest's CanPostLink.
  virtual bool CanLink(TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool AAllowed);
  // May the link from AOwner to AChild be removed through its line?
  virtual bool CanUnlink(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);

  // --- what happened
  virtual void Built(TFlowChartPattern* ATemplate, TFlowChartPattern* APattern);
  virtual void Moved(TFlowChartPattern* APattern);
  virtual void Attached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);
  virtual void Contained(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);
  virtual void Unattached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);
  virtual void Uncontained(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);
  virtual void EditLink(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);
  // The name APattern shows, given the one it formatted itself.
  virtual QString DisplayName(TFlowChartPattern* APattern, const QString& AName);
};
