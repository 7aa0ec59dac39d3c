/*
 * Checks which templates another template accepts as attachable or containable, and how a
 * collection finds a template by identifier or class. The templates come from the collection's Add
 * and are used through plain pointers, so each test keeps its collection in scope while it works
 * with them. A template may stand in just one of an owner's two lists, and a second registration
 * in either raises an exception.
 */
#include "flowchart/FlowChartException.h"
#include "flowchart/FlowChartTemplates.h"

#include "FlowChartFixture.h"
#include "ExpectThrow.h"

#include <gtest/gtest.h>

namespace {

struct TRuleCase
{
  const char* Name;
  bool FirstAsAttachable;  // how the template is registered first
  bool SecondAsAttachable; // how it is registered again
  const char* Message;
};

// Covers all four pairs of first and second registration. The message names the list that was
// tried and then the list that already holds the template.
const TRuleCase RuleCases[] = {
  {"attachable twice", true, true, "failed to add attachable - template already registered in attachables!"},
  {"attachable after containable", false, true,
   "failed to add attachable - template already registered in containables!"},
  {"containable after attachable", true, false,
   "failed to add containable - template already registered in attachables!"},
  {"containable twice", false, false, "failed to add containable - template already registered in containables!"},
};

TEST(FlowChartTemplate, RefusesARuleThatIsAlreadyRegistered)
{
  for (const TRuleCase& Case : RuleCases) {
    SCOPED_TRACE(Case.Name);
    // A new collection for each case, so that no rule from the case before is still registered.
    TFlowChartTemplates Templates;
    TFlowChartTemplate* Owner = Templates.Add();
    TFlowChartTemplate* Other = Templates.Add();
    // Captures by reference, so both calls work on the same Owner and Other.
    auto Add = [&](bool AAsAttachable) {
      AAsAttachable ? Owner->AddAttachable(Other) : Owner->AddContainable(Other);
    };
    Add(Case.FirstAsAttachable);
    ExpectThrowWithMessage<EFlowChartException>([&] { Add(Case.SecondAsAttachable); },
                                                QString::fromLatin1(Case.Message));
    // The raise changed nothing.
    EXPECT_EQ(Owner->Attachables().size() + Owner->Containables().size(), 1);
    // With a total of one rule, these two checks show that it still stands in the list of the
    // first registration.
    EXPECT_EQ(Owner->IsAttachable(Other), Case.FirstAsAttachable);
    EXPECT_EQ(Owner->IsContainable(Other), !Case.FirstAsAttachable);
  }
}

TEST(FlowChartTemplate, ListsItselfAndRemovesRules)
{
  TFlowChartTemplates Templates;
  TFlowChartTemplate* Self = Templates.Add();
  TFlowChartTemplate* Other = Templates.Add();
  // A template may be registered as its own attachable.
  Self->AddAttachable(Self);
  Self->AddContainable(Other);
  EXPECT_TRUE(Self->IsAttachable(Self));
  EXPECT_FALSE(Self->IsAttachable(nullptr));
  Self->RemoveContainable(Other);
  Self->RemoveContainable(Other); // not there any more: no error
  EXPECT_FALSE(Self->IsContainable(Other));
  Self->AddAttachable(Other); // allowed again once removed from the containables
  EXPECT_TRUE(Self->IsInAttachables(Other));
}

TEST(FlowChartTemplates, FindsByExactIdentifierAndExactClass)
{
  TFlowChartTemplates Templates;
  // Both templates get the same name and class on purpose: the lookups must return the one added
  // first. IDs count from 0 in the order of adding.
  TFlowChartTemplate* First = Templates.Add();
  First->SetDisplayName(QStringLiteral("Node"));
  First->SetOwnerClass(&TChartNode::staticMetaObject);
  TFlowChartTemplate* Second = Templates.Add();
  Second->SetDisplayName(QStringLiteral("Node"));
  Second->SetOwnerClass(&TChartNode::staticMetaObject);
  EXPECT_EQ(First->ID(), 0);
  EXPECT_EQ(Second->ID(), 1);
  EXPECT_EQ(Templates.GetTemplateByID(QStringLiteral("Node")), First);
  // The identifier is compared case-sensitively, so "node" does not find "Node".
  EXPECT_EQ(Templates.GetTemplateByID(QStringLiteral("node")), nullptr);
  EXPECT_EQ(Templates.GetTemplateByClass(&TChartNode::staticMetaObject), First);
  EXPECT_EQ(Templates.GetTemplateByClass(&TChartSpecialNode::staticMetaObject), nullptr);
}

} // namespace
