// The player's state and the passing of a day.
#include "Player.h"

#include "GameTables.h"
#include "Money.h"

Player::Player()
{
	for (int32 i = 0; i < kDrugCount; i++)
		drugs.push_back(0);
}

Player::~Player() = default;

void Player::addCash(int32 amount)
{
	cash = SaturatingAdd(cash, amount);
}

void Player::addDebt(int32 amount)
{
	debt = SaturatingAdd(debt, amount);
}

void Player::addBank(int32 amount)
{
	bank = SaturatingAdd(bank, amount);
}

void Player::addDrug(int32 index, int32 amount)
{
	drugs[index] = SaturatingAdd(drugs[index], amount);
	total = SaturatingAdd(total, amount);
}

// Interest by arithmetic shifts: 12.5 % on the debt, 6.25 % on the savings, rounded down
// (towards minus infinity for a negative value).
void Player::decreaseTimeLeft()
{
	debt = SaturatingAdd(debt, debt >> 3);
	timeLeft = SaturatingAdd(timeLeft, -1);
	bank = SaturatingAdd(bank, bank >> 4);
}
