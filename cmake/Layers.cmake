# Each library is compiled with an include root of its own that holds links to the folders it
# may include and no others, so that a subsystem including scenes/ or app/, or the platform
# including a game folder, does not build. docs/layers.txt is the finer table that
# scripts/check-layers holds every #include to (the IncludeLayers test); the roots here are
# that table closed over what the headers it allows include in turn (the subsystems reach each
# other, so each of them gets all five).
set(TW_LAYER_PLATFORM platform)
set(TW_LAYER_GAME shared platform play pickups missions screens services)
set(TW_LAYER_SCENES ${TW_LAYER_GAME} scenes)
set(TW_LAYER_APP ${TW_LAYER_SCENES} app)

# tw_layer_root(<target> <folder>...): compiles <target> with a root of links to <folder>s.
function(tw_layer_root target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
