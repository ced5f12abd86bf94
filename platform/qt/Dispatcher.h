// The display's dispatcher as the rest of the display sees it. On the display's thread only.
#pragma once

namespace display::dispatcher {

// The calling thread becomes the display's thread; requests are taken from here on.
void Start();
// Runs the requests queued so far.
void RunPending();
// Runs what is still queued, then takes no more requests.
void Stop();

} // namespace display::dispatcher
