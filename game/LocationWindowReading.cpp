// The main window as a screen reader presents it: the numbers say what they are, each value
// is tied to its caption, and the views are read row by row as a sighted player reads them.
#include <string>
#include <vector>

#include "Button.h"
#include "GameTables.h"
#include "LocationWindow.h"
#include "Player.h"
#include "StringView.h"
#include "View.h"

namespace {

std::string QuantityDescription(const char* drug)
{
	return std::string("Units of ") + drug + " you hold. Press to sell " + drug + ".";
}

std::string PriceDescription(const char* drug, int32 price)
{
	if (price == 0)
		return std::string(drug) + " is not on sale here.";
	return std::string("Price of ") + drug + ": $" + std::to_string(price) + ". Press to buy.";
}

std::string NameDescription(const char* drug)
{
	return std::string("Press to read about ") + drug + ".";
}

} // namespace

void LocationWindow::describeForScreenReader(BView* mainView, BStringView* const* captions,
                                             BButton* const* commands)
{
	std::vector<BView*> order;
	for (int32 i = 0; i < kDrugCount; i++) {
		quantityButtons[i]->SetAccessibleDescription(QuantityDescription(dope_names[i]).c_str());
		nameButtons[i]->SetAccessibleDescription(NameDescription(dope_names[i]).c_str());
		order.insert(order.end(), {quantityButtons[i], nameButtons[i], priceButtons[i]});
	}
	for (int32 j = 0; j < kSideCount; j++) {
		statusViews[j]->SetAccessibleLabel(captions[j]);
		order.insert(order.end(), {captions[j], statusViews[j]});
	}
	order.insert(order.end(), {gunView, timeView, commands[0], commands[1], commands[2]});
	// The days and, as its description, the money: read on request, whatever has the focus.
	timeView->SetAccessibleStatusBar();
	mainView->SetReadingOrder(order);
}

void LocationWindow::describeStatusForScreenReader(const char* timeText)
{
	std::string told;
	for (int32 i = 0; i < kDrugCount; i++) {
		priceButtons[i]->SetAccessibleDescription(
		    PriceDescription(dope_names[i], prices[i]).c_str());
		const int32 held = player->getDrugs(i);
		if (toldHoldings[i] >= 0 && held != toldHoldings[i])
			told += "You hold " + std::to_string(held) + " " + dope_names[i] + ". ";
		toldHoldings[i] = held;
	}
	const std::string cash = "Cash $" + std::to_string(player->getCash()) + ".";
	const std::string debt = "Debt $" + std::to_string(player->getDebt()) + ".";
	told += std::string(timeText) + " " + cash + " " + debt;
	SetAccessibleDescription(told.c_str());
	const std::string status = cash + " " + debt + " Savings $" + std::to_string(player->getBank())
	                           + ". Coat " + std::to_string(player->getTotal()) + "/"
	                           + std::to_string(player->getCoat()) + ".";
	timeView->SetAccessibleDescription(status.c_str());
}
