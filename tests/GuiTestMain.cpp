#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need a QApplication; the offscreen platform needs no display.
int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
