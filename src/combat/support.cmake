# Support: radar and target pointer, pickups and shields, smoke trails.
list(APPEND sk_combat_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/radar.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/targ.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/pickup_common.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lobanja.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/znakpitanja.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/stit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/stitovi.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/sferrak.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/trag.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/trailrenderer1.cpp)
# The health and shield pickups take their banner texts from the scene's text catalogue. The
# library target is made after the group lists are read, so the link is added once it exists.
function(sk_combat_support_links)
  if(TARGET sk_combat)
    target_link_libraries(sk_combat PUBLIC sk_localisation)
  endif()
endfunction()
cmake_language(DEFER CALL sk_combat_support_links)
