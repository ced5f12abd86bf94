// The bank and loan shark window as a screen reader presents it.
#include <string>

#include "MoneyWindow.h"
#include "Player.h"

void MoneyWindow::describeForScreenReader()
{
	std::string told = question;
	withPlayer([&](Player& p) {
		told += " Cash $" + std::to_string(p.getCash()) + ".";
		if (mode == kBankMode)
			told += " Savings $" + std::to_string(p.getBank()) + ".";
		else
			told += " Debt $" + std::to_string(p.getDebt()) + ".";
	});
	SetAccessibleDescription(told.c_str());
}
