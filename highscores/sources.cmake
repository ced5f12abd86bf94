target_sources(skelvane_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HighScoreFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkelvaneHigh.cpp
)
