#pragma once

#include "flowchart/FlowChartTemplate.h"

#include <memory>
#include <vector>

// The templates of one canvas, in the order they were added; owns them.
class TFlowChartTemplates : public QObject
{
  Q_OBJECT

public:
  explicit TFlowChartTemplates(QObject* AOwner = nullptr);
  ~TFlowChartTemplates() override;

  // Creates a template at the end; it gets the next running number.
  TFlowChartTemplate* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TFlowChartTemplate* Item(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }

  TFlowChartTemplate* GetTemplateByID(const QString& AID) const;
  // Exact class only: a subclass of a registered owner class does not match.
  TFlowChartTemplate* GetTemplateByClass(const QMetaObject* AClass) const;

private:
  std::vector<std::unique_ptr<TFlowChartTemplate>> FItems;
  int FNextID = 0;
};
