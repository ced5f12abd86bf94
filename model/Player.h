// The whole state of one game: drugs carried, money, coat, guns, days left, police squad.
#pragma once

#include <vector>

#include "SupportDefs.h"

// Plain data with accessors, copied and compared as a value; the game's rules are the model's
// functions beside it. The one rule of its own is the passing of a day. Sums saturate at the ends
// of the 32-bit range (see Money.h); within it every operation does exactly what its name says and
// checks nothing.
class Player {
public:
	Player();
	~Player();
	Player(const Player& other) = default;
	Player& operator=(const Player& other) = default;

	bool operator==(const Player& other) const = default;

	void addCash(int32 amount);
	void addDebt(int32 amount);
	void addBank(int32 amount);
	void addDrug(int32 index, int32 amount);

	void setCash(int32 value) { cash = value; }
	void setDebt(int32 value) { debt = value; }
	void setBank(int32 value) { bank = value; }
	void setCoat(int32 value) { coat = value; }
	void setGuns(int32 value) { guns = value; }
	void setTotal(int32 value) { total = value; }
	void setDrugs(int32 index, int32 value) { drugs[index] = value; }
	void setTimeLeft(int32 value) { timeLeft = value; }
	void setCopCount(int32 value) { copCount = value; }
	void setLocation(int32 value) { location = value; }

	int32 getCash() const { return cash; }
	int32 getDebt() const { return debt; }
	int32 getBank() const { return bank; }
	int32 getCoat() const { return coat; }
	int32 getGuns() const { return guns; }
	int32 getTotal() const { return total; }
	int32 getDrugs(int32 index) const { return drugs[index]; }
	int32 getTimeLeft() const { return timeLeft; }
	int32 getCopCount() const { return copCount; }
	int32 getLocation() const { return location; }

	// One day passes: interest on the debt and the savings, one day less.
	void decreaseTimeLeft();

private:
	std::vector<int32> drugs;
	int32 cash = 2000;
	int32 debt = 4889;
	int32 bank = 0;
	int32 coat = 100;
	int32 guns = 0;
	int32 total = 0;
	int32 location = 0;
	int32 timeLeft = 31;
	int32 copCount = 3;
};
