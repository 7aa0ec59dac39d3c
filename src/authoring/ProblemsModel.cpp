/*
 * Holds one set of findings as a flat, read-only table and keeps a count for each severity beside
 * it. SetFindings is the one way in: it replaces the list and the counts together within a model
 * reset, so views and CountText agree. The numeric value of a severity, through Rank, is at once
 * its sort key and its index into the counts, icons and words.
 */
#include "authoring/ProblemsModel.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace {

// Must match the sizes of FCounts and FIcons in the header, and the severity values must run from
// 0 to 2, as Rank checks no range.
constexpr int SeverityCount = 3;

int Rank(TVeltrixFindingSeverity ASeverity)
{
  return static_cast<int>(ASeverity);
}

} // namespace

// The icons come from the application's style, so a QApplication must exist before a model is
// built.
TVeltrixProblemsModel::TVeltrixProblemsModel(QObject* AParent)
  : QAbstractTableModel(AParent)
{
  // By rank: error, warning, note.
  const QStyle* Style = QApplication::style();
  FIcons[0] = Style->standardIcon(QStyle::SP_MessageBoxCritical);
  FIcons[1] = Style->standardIcon(QStyle::SP_MessageBoxWarning);
  FIcons[2] = Style->standardIcon(QStyle::SP_MessageBoxInformation);
}

void TVeltrixProblemsModel::SetFindings(TVeltrixDialogueFindings AFindings)
{
  // Most edits change no finding: the view then keeps its selection and scroll position.
  if (AFindings == FFindings)
    return;
  beginResetModel();
  FFindings = std::move(AFindings);
  // The counts are added up afresh; left as they were, they would grow with every new set.
  std::fill(std::begin(FCounts), std::end(FCounts), 0);
  for (const TVeltrixDialogueFinding& Finding : std::as_const(FFindings))
    ++FCounts[Rank(Finding.Severity)];
  endResetModel();
}

int TVeltrixProblemsModel::Count(TVeltrixFindingSeverity ASeverity) const
{
  return FCounts[Rank(ASeverity)];
}

QString TVeltrixProblemsModel::CountText() const
{
  static const char* const Singular[SeverityCount] = {"error", "warning", "note"};
  static const char* const Plural[SeverityCount] = {"errors", "warnings", "notes"};
  QStringList Parts;
  // Counts of 2, 0 and 1 give "2 errors, 1 note": a severity without findings adds no part, and so
  // no stray comma.
  for (int S = 0; S < SeverityCount; ++S)
    if (FCounts[S] > 0)
      Parts << QStringLiteral("%1 %2").arg(FCounts[S]).arg(QLatin1String(FCounts[S] == 1 ? Singular[S] : Plural[S]));
  return Parts.join(QStringLiteral(", "));
}

int TVeltrixProblemsModel::rowCount(const QModelIndex& AParent) const
{
  // A valid parent is a row of the table, and rows have no children.
  return AParent.isValid() ? 0 : static_cast<int>(FFindings.size());
}

int TVeltrixProblemsModel::columnCount(const QModelIndex& AParent) const
{
  return AParent.isValid() ? 0 : ColumnCount;
}

QVariant TVeltrixProblemsModel::Text(const TVeltrixDialogueFinding& AFinding, int AColumn) const
{
  switch (AColumn) {
  case SeverityColumn: return FindingSeverityName(AFinding.Severity);
  case KindColumn: return AFinding.Kind;
  case DialogueColumn: return AFinding.Dialogue;
  case ElementColumn: return AFinding.Element;
  case MessageColumn: return AFinding.Message;
  default: return QVariant();
  }
}

QVariant TVeltrixProblemsModel::data(const QModelIndex& AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= FFindings.size())
    return QVariant();
  const TVeltrixDialogueFinding& Finding = FFindings[AIndex.row()];
  switch (ARole) {
  case Qt::DisplayRole: return Text(Finding, AIndex.column());
  case Qt::ToolTipRole: return Finding.Message;
  case Qt::DecorationRole:
    return AIndex.column() == SeverityColumn ? QVariant(FIcons[Rank(Finding.Severity)]) : QVariant();
  case SortRole:
    // Severity sorts by its number; the other columns sort by the text they show.
    return AIndex.column() == SeverityColumn ? QVariant(Rank(Finding.Severity)) : Text(Finding, AIndex.column());
  default: return QVariant();
  }
}

QVariant TVeltrixProblemsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
    return QVariant();
  switch (ASection) {
  case SeverityColumn: return QStringLiteral("Severity");
  case KindColumn: return QStringLiteral("Kind");
  case DialogueColumn: return QStringLiteral("Dialogue");
  case ElementColumn: return QStringLiteral("Element");
  case MessageColumn: return QStringLiteral("Message");
  default: return QVariant();
  }
}
