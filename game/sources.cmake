target_sources(skelvane_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LocationWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocationWindowCopHunt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocationWindowEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocationWindowKeeping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocationWindowReading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocationWindowTrading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocationWindowTravel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Notice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SavedGameFile.cpp
)
