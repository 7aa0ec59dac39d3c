/*
 * Creates templates and finds them by linear search, where the first one added wins.
 */
#include "flowchart/FlowChartTemplates.h"

TFlowChartTemplates::TFlowChartTemplates(QObject* AOwner)
  : QObject(AOwner)
{
}

TFlowChartTemplates::~TFlowChartTemplates() = default;

TFlowChartTemplate* TFlowChartTemplates::Add()
{
  // Each template has its own allocation, so the returned pointer stays valid when the vector
  // grows.
  FItems.push_back(std::make_unique<TFlowChartTemplate>(this, FNextID++));
  return FItems.back().get();
}

TFlowChartTemplate* TFlowChartTemplates::GetTemplateByID(const QString& AID) const
{
  // Compares the display name, not the running number.
  for (const auto& Item : FItems)
    if (Item->DisplayName() == AID)
      return Item.get();
  return nullptr;
}

TFlowChartTemplate* TFlowChartTemplates::GetTemplateByClass(const QMetaObject* AClass) const
{
  for (const auto& Item : FItems)
    if (Item->OwnerClass() == AClass)
      return Item.get();
  return nullptr;
}
