// Placeholder program: an empty kit window titled "Jet".
#include <Application.h>
#include <Window.h>

class EmptyWindow : public BWindow {
public:
	EmptyWindow() : BWindow(BRect(149, 100, 243, 354), "Jet", B_TITLED_WINDOW, B_NOT_RESIZABLE) {}
	bool QuitRequested() override
	{
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}
};

class EmptyApplication : public BApplication {
public:
	EmptyApplication() : BApplication("application/x-vnd.vorlund-beskelvane") {}
	void ReadyToRun() override { (new EmptyWindow())->Show(); }
};

int main()
{
	auto* app = new EmptyApplication();
	app->Run();
	delete app;
	return 0;
}
