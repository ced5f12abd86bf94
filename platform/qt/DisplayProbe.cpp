// The display check: the X server or the Wayland compositor that Qt would open, tried first.
#include "DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QDir>
#include <QLibraryInfo>

namespace {

std::string Environment(const char* name)
{
	const char* value = std::getenv(name);
	return value == nullptr ? std::string() : std::string(value);
}

// QT_QPA_PLATFORM's platforms without their options, in the order Qt tries them:
// "xcb:x=1;wayland" is "xcb" then "wayland". Unset, Qt takes Wayland where it answers, else X.
std::vector<std::string> Platforms()
{
	const std::string list = Environment("QT_QPA_PLATFORM");
	std::vector<std::string> platforms;
	for (size_t at = 0; at <= list.size();) {
		size_t end = list.find(';', at);
		if (end == std::string::npos)
			end = list.size();
		const std::string entry = list.substr(at, end - at);
		const std::string platform = entry.substr(0, entry.find(':'));
		if (!platform.empty())
			platforms.push_back(platform);
		at = end + 1;
	}
	if (platforms.empty())
		platforms = {"wayland", "xcb"};
	return platforms;
}

bool IsDisplayServer(const std::string& platform)
{
	return platform == "xcb" || platform.rfind("wayland", 0) == 0;
}

// The server answers and lets us in: xcb_connect also reads the display's authority. The
// connection stays open until the program ends: an X server with no other client resets when
// its last one leaves, and would turn away Qt's connection that follows at once.
bool XAnswers(const std::string& display)
{
	struct Disconnect {
		void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
	};
	static std::unique_ptr<xcb_connection_t, Disconnect> sKept;
	std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(display.c_str(), nullptr));
	if (xcb_connection_has_error(connection.get()) != 0)
		return false;
	sKept = std::move(connection);
	return true;
}

// WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, or gives a whole path.
bool WaylandAnswers(const std::string& name)
{
	const std::string path =
	    name.front() == '/' ? name : Environment("XDG_RUNTIME_DIR") + "/" + name;
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	if (path.size() >= sizeof(address.sun_path))
		return false;
	std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
	const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return false;
	const bool answers = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
	close(fd);
	return answers;
}

// Debian ships Qt's Wayland platform apart (qt6-wayland); without it Qt goes on to X.
bool HasWaylandPlatform()
{
	const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath)
	                     + QStringLiteral("/platforms"));
	return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

std::string Described(const char* variable, const std::string& value)
{
	if (value.empty())
		return std::string(variable) + " is not set";
	return std::string(variable) + " \"" + value + "\" does not answer";
}

} // namespace

status_t check_display(std::string* problem)
{
	const std::string x = Environment("DISPLAY");
	const std::string wayland = Environment("WAYLAND_DISPLAY");
	std::string waylandProblem = Described("WAYLAND_DISPLAY", wayland);
	for (const std::string& platform : Platforms()) {
		// Offscreen and the like need no server, and Qt opens the first that works.
		if (!IsDisplayServer(platform))
			return B_OK;
		if (platform == "xcb") {
			if (!x.empty() && XAnswers(x))
				return B_OK;
		} else if (!wayland.empty() && WaylandAnswers(wayland)) {
			if (HasWaylandPlatform())
				return B_OK;
			waylandProblem =
			    "WAYLAND_DISPLAY \"" + wayland
			    + "\" answers, but Qt's Wayland platform (qt6-wayland) is not installed";
		}
	}
	*problem = "cannot open a display: " + Described("DISPLAY", x) + ", " + waylandProblem;
	return B_ERROR;
}
