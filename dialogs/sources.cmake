target_sources(skelvane_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LocationSelectionWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleInputWindow.cpp
)
