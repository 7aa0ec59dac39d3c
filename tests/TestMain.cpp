#include <QCoreApplication>
#include <gtest/gtest.h>

// Model objects own Qt timers, which want an application object to exist.
int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication App(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
