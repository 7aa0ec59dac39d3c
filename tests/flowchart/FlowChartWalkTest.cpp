/*
 * Checks that ForEachOwnedComponent walks a QObject tree depth first, owner before owned, leaves
 * out the object it starts from, and hands back whether the walk ran to its end.
 */
#include "flowchart/FlowChartWalk.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// A tree of named objects: "a" owns "a1" (which owns "a11") and "a2"; "b" stands beside "a".
class TFlowChartWalk : public testing::Test
{
protected:
  TFlowChartWalk()
  {
    QObject* A = Named("a", &Root);
    Named("a11", Named("a1", A));
    Named("a2", A);
    Named("b", &Root);
  }

  static QObject* Named(const char* AName, QObject* AOwner)
  {
    auto* Object = new QObject(AOwner);
    Object->setObjectName(QLatin1String(AName));
    return Object;
  }

  QObject Root;
};

TEST_F(TFlowChartWalk, VisitsEachComponentBeforeTheOnesItOwnsInOwnershipOrder)
{
  QStringList Seen;
  EXPECT_TRUE(ForEachOwnedComponent(&Root, [&](QObject* AObject) {
    Seen.append(AObject->objectName());
    return true;
  }));
  EXPECT_EQ(Seen, (QStringList{"a", "a1", "a11", "a2", "b"}));
}

TEST_F(TFlowChartWalk, StopsWhereTheVisitSaysSo)
{
  // Stops at the first object, at one two levels down, and at the very last. For "b" every object
  // has been seen, and the result must still be false.
  for (const char* Last : {"a", "a11", "b"}) {
    SCOPED_TRACE(Last);
    QStringList Seen;
    const bool Through = ForEachOwnedComponent(&Root, [&](QObject* AObject) {
      Seen.append(AObject->objectName());
      return AObject->objectName() != QLatin1String(Last);
    });
    EXPECT_EQ(Seen.last(), Last);
    EXPECT_EQ(Seen.count(Last), 1);
    EXPECT_FALSE(Through);
  }
  // Nothing is owned, so the visitor that would stop at once is not called and the walk counts as
  // complete.
  QObject Empty;
  EXPECT_TRUE(ForEachOwnedComponent(&Empty, [](QObject*) { return false; }));
}

} // namespace
