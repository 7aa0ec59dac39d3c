/*
 * Changes the player's coins and place, logging each change once it is made.
 */
#include "Player.h"

#include <stdexcept>

void TPlayer::Pay(const QString& AWhat, int AAmount)
{
  // A refused payment leaves the coins untouched.
  if (AWhat != u"coins" || AAmount > FCoins)
    throw std::runtime_error("cannot pay that");
  FCoins -= AAmount;
  FLog(QStringLiteral("player pays %1 coins, %2 left").arg(AAmount).arg(FCoins));
}

void TPlayer::SetPlace(const QString& AValue)
{
  FPlace = AValue;
  FLog(QStringLiteral("player is now on the %1").arg(FPlace));
}
