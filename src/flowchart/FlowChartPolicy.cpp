/*
 * Gives a policy its permissive defaults: creating and unlinking are allowed, linking follows the
 * answer passed in, names come back unchanged and notifications do nothing. A derived policy
 * overrides just what it wants to decide or hear about.
 */
#include "flowchart/FlowChartPolicy.h"

// AInstance is left as the caller set it.
bool TFlowChartPolicy::CanCreate(TFlowChartPattern*, TFlowChartPattern*, QObject*&)
{
  return true;
}

bool TFlowChartPolicy::CanLink(TFlowChartPattern*, TFlowChartPattern*, bool AAllowed)
{
  return AAllowed;
}

bool TFlowChartPolicy::CanUnlink(TFlowChartPattern*, TFlowChartPattern*)
{
  return true;
}

void TFlowChartPolicy::Built(TFlowChartPattern*, TFlowChartPattern*) {}

void TFlowChartPolicy::Moved(TFlowChartPattern*) {}

void TFlowChartPolicy::Attached(TFlowChartPattern*, TFlowChartPattern*) {}

void TFlowChartPolicy::Contained(TFlowChartPattern*, TFlowChartPattern*) {}

void TFlowChartPolicy::Unattached(TFlowChartPattern*, TFlowChartPattern*) {}

void TFlowChartPolicy::Uncontained(TFlowChartPattern*, TFlowChartPattern*) {}

void TFlowChartPolicy::EditLink(TFlowChartPattern*, TFlowChartPattern*) {}

QString TFlowChartPolicy::DisplayName(TFlowChartPattern*, const QString& AName)
{
  return AName;
}
