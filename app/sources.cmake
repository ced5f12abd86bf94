target_sources(skelvane_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GameTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkelvaneApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkelvaneMain.cpp
)
