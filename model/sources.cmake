target_sources(skelvane_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Arrival.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Chance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Chase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarketEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Player.cpp
)
