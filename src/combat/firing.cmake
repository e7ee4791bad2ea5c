# Firing and rockets: the player's rack and lock-on, the stand-alone variant, the launch flash,
# the networked and the simple rocket, the score probe.
list(APPEND sk_combat_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/ispalaphoton.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ispala.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/raklaz.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/raketaphoton.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/raketa.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/raketskor.cpp)
# The firing component takes its banner text from the scene's text catalogue. The library is
# made after the group lists are read, so the link is added once this folder is done.
cmake_language(DEFER CALL target_link_libraries sk_combat PUBLIC sk_localisation)
