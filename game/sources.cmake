target_sources(skelvane_game PRIVATE
)
