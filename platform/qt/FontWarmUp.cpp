#include "FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace display {

// fontconfig is safe to set up from two threads at once: should Qt ask before the reading is
// done, it reads for itself and one of the two results is kept.
FontWarmUp::FontWarmUp()
{
	try {
		fThread = std::thread([] { FcInit(); });
	} catch (const std::system_error&) {
		// Without a thread Qt reads the fonts itself when it first needs them, as it always can.
	}
}

FontWarmUp::~FontWarmUp()
{
	if (fThread.joinable())
		fThread.join();
}

} // namespace display
