# The opponents: the enemy plane, the bomber, the airship and the night bird.
list(APPEND sk_combat_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/avnep.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/b2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dirizabl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/nocnaptica.cpp)
