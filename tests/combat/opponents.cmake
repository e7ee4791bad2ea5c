# The opponents: the enemy plane, the bomber, the airship and the night bird.
list(APPEND combat_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/avnep_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/b2_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dirizabl_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/nocnaptica_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/opponents_road_test.cpp)
