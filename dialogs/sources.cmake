target_sources(skelvane_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LocationSelectionWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoneyWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoneyWindowReading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleInputWindow.cpp
)
