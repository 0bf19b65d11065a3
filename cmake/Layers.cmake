# Each library is compiled with an include root of its own that holds links to the folders it
# may include and no others, so that a subsystem including scenes/ or app/, or the platform
# including a game folder, does not build. docs/layers.txt is the finer table that
# scripts/check-layers holds every #include to (the IncludeLayers test); the roots here are
# that table closed over what the headers it allows include in turn (the subsystems reach each
# other, so each of them gets all five).
#
# "platform" in a list is the platform's face only: the root's platform/ is a folder of links
# to the headers directly in platform/, without the backend folders below it. A backend is
# reached only by naming it ("platform/sdl"), as the platform itself and app/ (which builds
# the window and the local services) do.
set(TW_PLATFORM_BACKENDS platform/sdl platform/sqlite platform/local)
set(TW_LAYER_PLATFORM platform ${TW_PLATFORM_BACKENDS})
set(TW_LAYER_GAME shared platform play pickups missions screens services)
set(TW_LAYER_SCENES ${TW_LAYER_GAME} scenes)
set(TW_LAYER_APP ${TW_LAYER_SCENES} app ${TW_PLATFORM_BACKENDS})

# tw_layer_root(<target> <folder>...): compiles <target> with a root of links to <folder>s.
function(tw_layer_root target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root})
  set(wanted)
  foreach(folder ${ARGN})
    if(folder STREQUAL "platform")
      file(GLOB face CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR}
           ${CMAKE_SOURCE_DIR}/platform/*.h)
      list(APPEND wanted ${face})
    else()
      list(APPEND wanted ${folder})
    endif()
  endforeach()
  # A tree configured before the face had a folder of its own links all of platform/.
  if(IS_SYMLINK ${root}/platform)
    file(REMOVE ${root}/platform)
  endif()
  # Links to headers or backends that have moved away since the last configure go.
  if(IS_DIRECTORY ${root}/platform)
    file(GLOB present LIST_DIRECTORIES true RELATIVE ${root} ${root}/platform/*)
    foreach(link ${present})
      if(NOT link IN_LIST wanted)
        file(REMOVE ${root}/${link})
      endif()
    endforeach()
  endif()
  foreach(entry ${wanted})
    get_filename_component(parent ${root}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${entry})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${entry} ${root}/${entry} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
