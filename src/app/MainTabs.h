#pragma once

#include <QTabWidget>

// A tab control whose tabs share its whole width between them, however wide
// the window is.
class TMainTabs : public QTabWidget
{
  Q_OBJECT

public:
  explicit TMainTabs(QWidget* AParent = nullptr);
};
