# Support: radar and target pointer, pickups and shields, smoke trails.
list(APPEND combat_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/radar_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/targ_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pickup_common_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lobanja_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/znakpitanja_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/stit_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pickup_rules_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/trag_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/trailrenderer1_test.cpp)
