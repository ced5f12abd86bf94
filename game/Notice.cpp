// A notice alert.
#include "Notice.h"

#include "Alert.h"
#include "GameLook.h"

// Runs a one-button alert, made with new because Go() itself disposes of it.
void ShowNotice(const char* title, const char* text)
{
	(new BAlert(title, text, kOkLabel, nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))->Go();
}
