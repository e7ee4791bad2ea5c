list(APPEND combat_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/ispalaphoton_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ispala_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/raketaphoton_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/raketa_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/firing_networked_test.cpp)
