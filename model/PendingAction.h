// What the main window awaits: the answer to a sale or a purchase of one drug, the end of a
// loan shark or a bank visit, or nothing.
#pragma once

#include "SupportDefs.h"

// A value, so that an amount answer can be matched with the question it belongs to without a
// code that shares the range of the message codes. A drug is named only by a trade.
class PendingAction {
public:
	enum class Kind : uint8 { kNone, kSale, kPurchase, kLoanShark, kBank };

	constexpr PendingAction() = default;

	static constexpr PendingAction None() { return PendingAction(); }
	static constexpr PendingAction Sale(int32 drug) { return PendingAction(Kind::kSale, drug); }
	static constexpr PendingAction Purchase(int32 drug)
	{
		return PendingAction(Kind::kPurchase, drug);
	}
	// The loan shark's window is open; the bank is offered when it closes.
	static constexpr PendingAction LoanShark() { return PendingAction(Kind::kLoanShark, 0); }
	// The bank's window is open.
	static constexpr PendingAction Bank() { return PendingAction(Kind::kBank, 0); }

	constexpr Kind kind() const { return fKind; }
	// The drug of a sale or a purchase; 0 for anything else.
	constexpr int32 drug() const { return fDrug; }

	constexpr bool IsNone() const { return fKind == Kind::kNone; }
	constexpr bool IsTrade() const { return fKind == Kind::kSale || fKind == Kind::kPurchase; }
	constexpr bool IsSale() const { return fKind == Kind::kSale; }
	constexpr bool IsPurchase() const { return fKind == Kind::kPurchase; }
	// A bank or loan shark window of this visit is open.
	constexpr bool IsMoneyVisit() const
	{
		return fKind == Kind::kLoanShark || fKind == Kind::kBank;
	}

	constexpr bool operator==(const PendingAction& other) const = default;

private:
	constexpr PendingAction(Kind kind, int32 drug) : fKind(kind), fDrug(drug) {}

	Kind fKind = Kind::kNone;
	int32 fDrug = 0;
};
