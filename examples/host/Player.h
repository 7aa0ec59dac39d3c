#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The host's own game state. Dialogue events reach it as the system's
// variable "player": a Method event calls Pay, an ObjProperty event sets Place.
class TPlayer : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString Place READ Place WRITE SetPlace)

public:
  using TLog = std::function<void(const QString& ALine)>;

  TPlayer(int ACoins, TLog ALog) : FCoins(ACoins), FLog(std::move(ALog)) {}

  // Called by a Method event with its parameters "property" and "value", in
  // that order; what the method raises is logged by the engine, not thrown.
  Q_INVOKABLE void Pay(const QString& AWhat, int AAmount);

  QString Place() const { return FPlace; }
  void SetPlace(const QString& AValue);
  int Coins() const { return FCoins; }

private:
  int FCoins;
  QString FPlace = QStringLiteral("shore");
  TLog FLog;
};
