# Wired in while still empty: the high-score window is the next file to arrive here.
target_sources(skelvane_windows PRIVATE
)
