/*
 * Checks that a dictionary keeps its entries in insertion order while lookups by key stay in step
 * with that order. The fixture fills a five-entry dictionary, each test changes it or a copy, and
 * a shared helper then compares the lookups with the entry at each position. Removal matters most,
 * because later entries move up and a remembered position would go stale. A separate test repeats
 * this with forty entries, checking after each step.
 */
#include "core/OrderedDictionary.h"

#include "core/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using TDictionary = TOrderedDictionary<int>;

// Keys chosen out of alphabetical order, so that a sorted or hashed iteration shows.
class OrderedDictionary : public testing::Test
{
protected:
  // Each value is the key's one-based place: delta 1, alpha 2, echo 3, charlie 4, bravo 5. Tests
  // rely on this when they expect I + 1 at index I, or 3 for echo.
  void SetUp() override
  {
    int Value = 0;
    for (const char* Key : {"delta", "alpha", "echo", "charlie", "bravo"})
      Dictionary.Add(QString::fromLatin1(Key), ++Value);
  }

  static QStringList IterationKeys(const TDictionary& ADictionary)
  {
    QStringList Out;
    for (const auto& Pair : ADictionary)
      Out << Pair.first;
    return Out;
  }

  // Every key must still find its own value, by every lookup.
  static void ExpectLookupsMatchOrder(const TDictionary& ADictionary)
  {
    // Positions supply the expected pairs and the lookups are held against them. The order itself
    // is not judged here, so tests compare Keys with a literal list for that.
    for (int I = 0; I < ADictionary.Count(); ++I) {
      const auto& [Key, Value] = ADictionary.At(I);
      int Found = -1;
      EXPECT_TRUE(ADictionary.TryGetValue(Key, Found)) << Key.toStdString();
      EXPECT_EQ(Found, Value) << Key.toStdString();
      const int* Pointer = ADictionary.Find(Key);
      // A fatal assertion returns from this helper before the null pointer is dereferenced, but
      // the calling test goes on.
      ASSERT_NE(Pointer, nullptr) << Key.toStdString();
      EXPECT_EQ(*Pointer, Value) << Key.toStdString();
    }
  }

  TDictionary Dictionary;
};

} // namespace

TEST_F(OrderedDictionary, IteratesInInsertionOrder)
{
  const QStringList Expected{"delta", "alpha", "echo", "charlie", "bravo"};
  EXPECT_EQ(IterationKeys(Dictionary), Expected);
  EXPECT_EQ(Dictionary.Keys(), Expected);
  const auto Pairs = Dictionary.ToArray();
  // Has to be fatal, since the loop runs to Pairs.size() and would index past the end of Expected
  // if there were extra pairs.
  ASSERT_EQ(Pairs.size(), 5);
  for (int I = 0; I < Pairs.size(); ++I) {
    EXPECT_EQ(Pairs[I].first, Expected[I]);
    EXPECT_EQ(Pairs[I].second, I + 1);
  }
  ExpectLookupsMatchOrder(Dictionary);
}

TEST_F(OrderedDictionary, ReplacingAValueKeepsItsPlace)
{
  Dictionary.AddOrSetValue(QStringLiteral("alpha"), 20);
  Dictionary.AddOrSetValue(QStringLiteral("foxtrot"), 6);

  EXPECT_EQ(Dictionary.Keys(), QStringList({"delta", "alpha", "echo", "charlie", "bravo", "foxtrot"}));
  EXPECT_EQ(Dictionary.At(1).second, 20);
  ExpectLookupsMatchOrder(Dictionary);
}

TEST_F(OrderedDictionary, AddRaisesOnAnExistingKeyAndKeepsTheValue)
{
  EXPECT_THROW(Dictionary.Add(QStringLiteral("echo"), 99), EDuplicateKey);
  EXPECT_EQ(Dictionary.Count(), 5);
  EXPECT_EQ(*Dictionary.Find(QStringLiteral("echo")), 3);
  EXPECT_EQ(Dictionary.Keys(), QStringList({"delta", "alpha", "echo", "charlie", "bravo"}));
}

TEST_F(OrderedDictionary, RemovingKeepsTheOthersOrderAndLookups)
{
  // Covers the first, a middle and the last entry. Removing echo moves charlie from index 3 to 2
  // and bravo from 4 to 3, while removing bravo moves nothing.
  const struct
  {
    const char* Key;
    QStringList Remaining;
  } Cases[] = {
    {"delta", {"alpha", "echo", "charlie", "bravo"}},
    {"echo", {"delta", "alpha", "charlie", "bravo"}},
    {"bravo", {"delta", "alpha", "echo", "charlie"}},
  };
  for (const auto& Case : Cases) {
    TDictionary Copy = Dictionary;
    EXPECT_TRUE(Copy.Remove(QString::fromLatin1(Case.Key))) << Case.Key;
    EXPECT_EQ(Copy.Keys(), Case.Remaining) << Case.Key;
    EXPECT_FALSE(Copy.ContainsKey(QString::fromLatin1(Case.Key))) << Case.Key;
    EXPECT_EQ(Copy.Find(QString::fromLatin1(Case.Key)), nullptr) << Case.Key;
    ExpectLookupsMatchOrder(Copy);

    // Entries that moved up must be updated in place, not appended again.
    for (const QString& Key : Case.Remaining)
      Copy.AddOrSetValue(Key, *Copy.Find(Key) * 10);
    // With echo removed, the values are now 10, 20, 40 and 50 in unchanged order. A stale position
    // would have overwritten a neighbour or added a second entry.
    EXPECT_EQ(Copy.Keys(), Case.Remaining) << Case.Key;
    ExpectLookupsMatchOrder(Copy);
  }
}

TEST_F(OrderedDictionary, RemovingAnAbsentKeyChangesNothing)
{
  EXPECT_FALSE(Dictionary.Remove(QStringLiteral("zulu")));
  EXPECT_FALSE(Dictionary.Remove(QStringLiteral("Alpha")));
  EXPECT_EQ(Dictionary.Count(), 5);
  ExpectLookupsMatchOrder(Dictionary);
}

TEST_F(OrderedDictionary, ARemovedKeyCanBeAddedAgainAtTheEnd)
{
  ASSERT_TRUE(Dictionary.Remove(QStringLiteral("alpha")));
  Dictionary.Add(QStringLiteral("alpha"), 7);
  EXPECT_EQ(Dictionary.Keys(), QStringList({"delta", "echo", "charlie", "bravo", "alpha"}));
  EXPECT_EQ(*Dictionary.Find(QStringLiteral("alpha")), 7);
  ExpectLookupsMatchOrder(Dictionary);
}

TEST_F(OrderedDictionary, CopiesAreIndependent)
{
  // The copy gets both a removal, which shifts its entries, and a changed value, so storage shared
  // with the original would show up in either its keys or its value for alpha.
  TDictionary Copy = Dictionary;
  Copy.Remove(QStringLiteral("delta"));
  Copy.AddOrSetValue(QStringLiteral("alpha"), 42);

  EXPECT_EQ(Dictionary.Keys(), QStringList({"delta", "alpha", "echo", "charlie", "bravo"}));
  EXPECT_EQ(*Dictionary.Find(QStringLiteral("alpha")), 2);
  ExpectLookupsMatchOrder(Dictionary);
  ExpectLookupsMatchOrder(Copy);
}

TEST_F(OrderedDictionary, ClearEmptiesLookupsToo)
{
  Dictionary.Clear();
  EXPECT_TRUE(Dictionary.IsEmpty());
  EXPECT_FALSE(Dictionary.ContainsKey(QStringLiteral("alpha")));
  EXPECT_EQ(Dictionary.begin(), Dictionary.end());
  // Add raises on a key it still knows, so this also fails if Clear leaves alpha behind in a
  // lookup.
  Dictionary.Add(QStringLiteral("alpha"), 1);
  EXPECT_EQ(Dictionary.Keys(), QStringList({"alpha"}));
}

TEST(OrderedDictionaryKeys, AreComparedExactly)
{
  // Add would raise EDuplicateKey here if keys were compared without case or with blanks trimmed.
  TOrderedDictionary<QString> Dictionary;
  Dictionary.Add(QStringLiteral("Name"), QStringLiteral("upper"));
  Dictionary.Add(QStringLiteral("name"), QStringLiteral("lower"));
  Dictionary.Add(QStringLiteral("name "), QStringLiteral("trailing blank"));

  EXPECT_EQ(Dictionary.Count(), 3);
  EXPECT_EQ(*Dictionary.Find(QStringLiteral("Name")), QStringLiteral("upper"));
  EXPECT_EQ(*Dictionary.Find(QStringLiteral("name")), QStringLiteral("lower"));
  EXPECT_EQ(*Dictionary.Find(QStringLiteral("name ")), QStringLiteral("trailing blank"));
  for (const char* Absent : {"NAME", "nAme", " name", ""}) {
    QString Value;
    EXPECT_FALSE(Dictionary.TryGetValue(QString::fromLatin1(Absent), Value)) << Absent;
    EXPECT_FALSE(Dictionary.ContainsKey(QString::fromLatin1(Absent))) << Absent;
  }
}

// Large maps look keys up through a hash index that small ones do without;
// it must stay right across growing past the threshold, removing and clearing.
TEST(OrderedDictionaryLarge, KeepsLookupsRightAcrossTheIndexThreshold)
{
  TDictionary Dictionary;
  QStringList Expected;
  for (int I = 0; I < 40; ++I) {
    // 17 and 40 have no common factor, so the forty keys are all different but out of numeric
    // order: k0, k17, k34, k11, k28, k5 and so on.
    const QString Key = QStringLiteral("k%1").arg((I * 17) % 40);
    Dictionary.Add(Key, I);
    Expected << Key;
    // Looks up all keys so far after each Add, so a failure names the size at which lookups first
    // went wrong.
    for (int J = 0; J <= I; ++J)
      ASSERT_EQ(*Dictionary.Find(Expected[J]), J) << "after adding " << I;
  }
  EXPECT_THROW(Dictionary.Add(Expected[5], 0), EDuplicateKey);

  QStringList Removed;
  // Going down from 39 to 0 in steps of 3 removes 14 entries and leaves 26. Earlier removals were
  // all at higher indexes, so Expected[I] is still the key that was added with value I.
  for (int I = 39; I >= 0; I -= 3) {
    ASSERT_TRUE(Dictionary.Remove(Expected[I]));
    Removed << Expected.takeAt(I);
    for (int J = 0; J < Expected.size(); ++J) {
      ASSERT_EQ(Dictionary.At(J).first, Expected[J]);
      const int* Found = Dictionary.Find(Expected[J]);
      ASSERT_NE(Found, nullptr) << Expected[J].toStdString();
      // The value no longer equals the position once entries have moved up: with index 36 removed,
      // the entry holding 37 sits there. The comparison therefore goes through At.
      ASSERT_EQ(*Found, Dictionary.At(J).second) << Expected[J].toStdString();
    }
  }
  for (const QString& Key : Removed)
    EXPECT_FALSE(Dictionary.ContainsKey(Key)) << Key.toStdString();

  Dictionary.Clear();
  // This key survived the removals and was found until Clear, so a null result shows that the
  // lookup was emptied along with the entries.
  EXPECT_EQ(Dictionary.Find(Expected.first()), nullptr);
  Dictionary.AddOrSetValue(QStringLiteral("again"), 1);
  EXPECT_EQ(*Dictionary.Find(QStringLiteral("again")), 1);
}
