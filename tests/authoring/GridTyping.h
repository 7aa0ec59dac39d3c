#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

// Types into a cell's editor and closes it with Return, as a user does.
inline void EditCell(QTableWidget* AGrid, int ARow, int AColumn, const QString& AText)
{
  AGrid->setCurrentCell(ARow, AColumn);
  QTableWidgetItem* Cell = AGrid->item(ARow, AColumn);
  AGrid->editItem(Cell);
  auto* Editor = qobject_cast<QLineEdit*>(AGrid->indexWidget(AGrid->model()->index(ARow, AColumn)));
  ASSERT_NE(Editor, nullptr);
  Editor->setText(AText);
  QTest::keyClick(Editor, Qt::Key_Return);
  // Return commits at the next turn of the event loop; the closed editor goes after it.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
