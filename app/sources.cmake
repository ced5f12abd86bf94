target_sources(skelvane_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkelvaneApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkelvaneMain.cpp
)
