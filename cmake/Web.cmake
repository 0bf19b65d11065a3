# The game for the browser: tumblewick.js + .wasm, and its art, missions and fonts packed in
# tumblewick.data (read into the page's memory file system before main). The page itself is
# our own web/index.html: Debian's emcc cannot write an HTML page.
set(TW_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
# SHELL: keeps each repeated --preload-file (CMake would merge them).
set(TW_WEB_PACKED
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sprites@/assets/sprites"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/Missions.json@/assets/Missions.json"
  "SHELL:--preload-file ${TW_WEB_FONT_DIR}/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${TW_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf")
file(WRITE ${CMAKE_BINARY_DIR}/web-library-funcs.json
  "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(tumblewick PRIVATE
  ${TW_WEB_PACKED}
  -sALLOW_MEMORY_GROWTH=1
  # SDL 2.26's audio and timer code call these from JavaScript. Named in a file: a '$' would
  # not survive the build tool's and the shell's quoting.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json
  # The data folder lives in IndexedDB; the page's script mounts and syncs it.
  -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  -sENVIRONMENT=web,worker,node)
set_target_properties(tumblewick PROPERTIES SUFFIX ".js")
# Relinked when the packed files change.
file(GLOB TW_WEB_PACKED_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sprites/*.svg)
set_property(TARGET tumblewick APPEND PROPERTY LINK_DEPENDS
  ${TW_WEB_PACKED_FILES} ${CMAKE_SOURCE_DIR}/assets/Missions.json)
