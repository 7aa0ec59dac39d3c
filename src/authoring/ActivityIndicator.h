#pragma once

#include <QTimer>
#include <QWidget>

// A small spinning arc that shows that something runs (an item's display
// time); hidden and still until started.
class TVeltrixActivityIndicator : public QWidget
{
  Q_OBJECT

public:
  explicit TVeltrixActivityIndicator(QWidget* AParent = nullptr);

  bool IsAnimating() const { return FTimer.isActive(); }
  // Shows and spins the indicator, or stops and hides it.
  void SetAnimating(bool AValue);

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  QTimer FTimer;
  int FAngle = 0;
};
