target_sources(skelvane_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Arrival.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Chance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Chase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarketEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoneyRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PriceRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Settlement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TradeRules.cpp
)
