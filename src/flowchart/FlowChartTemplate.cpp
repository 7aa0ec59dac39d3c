/*
 * Keeps two rule lists per template and lets a template stand in at most one of them. The add
 * methods look through both lists before they append and throw EFlowChartException on a hit, so a
 * rejected call changes nothing. To move a template from one list to the other, remove it from the
 * first before adding it to the second. The link to the pattern is weak: it reads as null once the
 * pattern is destroyed.
 */
#include "flowchart/FlowChartTemplate.h"

#include "flowchart/FlowChartException.h"
#include "flowchart/FlowChartPattern.h"

TFlowChartTemplate::TFlowChartTemplate(TFlowChartTemplates* ACollection, int AID)
  : FCollection(ACollection)
  , FID(AID)
{
}

TFlowChartPattern* TFlowChartTemplate::Pattern() const
{
  return FPattern;
}

void TFlowChartTemplate::SetPattern(TFlowChartPattern* AValue)
{
  FPattern = AValue;
}

bool TFlowChartTemplate::IsAttachable(const TFlowChartTemplate* ATemplate) const
{
  // A null template is answered with false before the list is searched; the search compares
  // pointers, not identifiers.
  return ATemplate && IsInAttachables(ATemplate);
}

bool TFlowChartTemplate::IsContainable(const TFlowChartTemplate* ATemplate) const
{
  return ATemplate && IsInContainables(ATemplate);
}

bool TFlowChartTemplate::IsInAttachables(const TFlowChartTemplate* ATemplate) const
{
  return FAttachables.contains(ATemplate);
}

bool TFlowChartTemplate::IsInContainables(const TFlowChartTemplate* ATemplate) const
{
  return FContainables.contains(ATemplate);
}

void TFlowChartTemplate::AddAttachable(TFlowChartTemplate* ATemplate)
{
  if (IsInContainables(ATemplate))
    throw EFlowChartException(QStringLiteral("failed to add attachable - template already registered in containables!"));
  if (IsInAttachables(ATemplate))
    throw EFlowChartException(QStringLiteral("failed to add attachable - template already registered in attachables!"));
  FAttachables.append(ATemplate);
}

void TFlowChartTemplate::AddContainable(TFlowChartTemplate* ATemplate)
{
  if (IsInAttachables(ATemplate))
    throw EFlowChartException(QStringLiteral("failed to add containable - template already registered in attachables!"));
  if (IsInContainables(ATemplate))
    throw EFlowChartException(QStringLiteral("failed to add containable - template already registered in containables!"));
  FContainables.append(ATemplate);
}

void TFlowChartTemplate::RemoveAttachable(TFlowChartTemplate* ATemplate)
{
  // Removes nothing when the template is not listed, so a second call has no effect.
  FAttachables.removeOne(ATemplate);
}

void TFlowChartTemplate::RemoveContainable(TFlowChartTemplate* ATemplate)
{
  FContainables.removeOne(ATemplate);
}
