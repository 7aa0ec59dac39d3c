#include "app/MainTabs.h"

#include <QTabBar>

namespace {

// The tab widget lays its bar out at the bar's preferred width; asking for
// the whole width lets the expanding tabs fill it.
class TFullWidthTabBar : public QTabBar
{
public:
  using QTabBar::QTabBar;

  QSize sizeHint() const override
  {
    QSize Size = QTabBar::sizeHint();
    if (const QWidget* Tabs = parentWidget())
      Size.setWidth(Tabs->width());
    return Size;
  }
};

} // namespace

TMainTabs::TMainTabs(QWidget* AParent)
  : QTabWidget(AParent)
{
  auto* Bar = new TFullWidthTabBar(this);
  Bar->setExpanding(true);
  setTabBar(Bar);
}
