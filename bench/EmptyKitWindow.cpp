// The kit's share of start-up: an application whose one window is an empty kit window, of the
// same size and place as the game's first. With --with-text it shows one string view.
#include <cstring>

#include "Application.h"
#include "StringView.h"
#include "Window.h"

namespace {

class EmptyKitApplication : public BApplication {
public:
	explicit EmptyKitApplication(bool withText)
	    : BApplication("application/x-vnd.skelvane-empty-kit-window"), fWithText(withText)
	{
	}

	void ReadyToRun() override
	{
		auto* window = new BWindow(BRect(149, 100, 243, 354), "Empty kit window", B_TITLED_WINDOW,
		                           B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
		if (fWithText)
			window->AddChild(new BStringView(BRect(5, 5, 91, 44), "text", "Some text"));
		window->Show();
	}

private:
	bool fWithText;
};

} // namespace

int main(int argc, char** argv)
{
	auto* application =
	    new EmptyKitApplication(argc > 1 && std::strcmp(argv[1], "--with-text") == 0);
	application->Run();
	delete application;
	return 0;
}
