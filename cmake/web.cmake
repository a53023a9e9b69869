# The web face: the same program compiled with Emscripten for a browser page.
#
#   emcmake cmake -S . -B build-web -DBEATDUEL_WEB_PREFIX=<folder scripts/setup-web printed>
#       -DBEATDUEL_WEB_CONTENT=<a native build's generated folder>
#
# The libraries come from the prefix scripts/setup-web builds (Emscripten's own ports cannot be
# downloaded here). This file makes the same target names the desktop build gets from its
# packages, so the game's CMake files are the same for both; it links the page's files in
# web_finish(), called once the program's target exists.
set(BEATDUEL_WEB_PREFIX "" CACHE PATH "Folder with the web libraries (printed by scripts/setup-web)")
set(BEATDUEL_WEB_CONTENT "${CMAKE_SOURCE_DIR}/build/generated" CACHE PATH
  "A native build's generated folder (rendered audio): the web build packs it, as OGG")
if(NOT BEATDUEL_WEB_PREFIX OR NOT EXISTS "${BEATDUEL_WEB_PREFIX}/.done")
  message(FATAL_ERROR "BEATDUEL_WEB_PREFIX must name the folder scripts/setup-web printed")
endif()
if(NOT EXISTS "${BEATDUEL_WEB_CONTENT}/audio")
  message(FATAL_ERROR "no rendered audio in ${BEATDUEL_WEB_CONTENT}: build the native program first")
endif()

# Emscripten's sysroot carries a stand-in SDL2 package that asks for its ports: look in the
# prefix first.
list(PREPEND CMAKE_FIND_ROOT_PATH "${BEATDUEL_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${BEATDUEL_WEB_PREFIX}")
set(SDL2_DIR "${BEATDUEL_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "" FORCE)

# Every object is built for shared memory: scenes are prepared and pictures drawn on threads.
add_compile_options(-pthread)
add_link_options(-pthread)
# This libc++ has its coroutines in <experimental/coroutine>; web/include/coroutine brings them
# under the standard names.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/include")
# Emscripten puts an old SDL 1.3 header folder of its own on the system path: SDL2 goes first.
include_directories(BEFORE "${BEATDUEL_WEB_PREFIX}/include/SDL2")
# The shared options name a few warnings only g++ knows.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# SDL_image reads PNG with its built-in stb_image, but its package file still asks for libpng:
# an empty stand-in answers that.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
foreach(lib SDL2 SDL2_mixer SDL2_ttf SDL2_image)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

function(web_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${BEATDUEL_WEB_PREFIX}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${BEATDUEL_WEB_PREFIX}/include")
endfunction()
web_library(simdjson::simdjson libsimdjson.a)
web_library(SQLite::SQLite3 libsqlite3.a)
# spdlog and fmt header-only (copied from Debian's packages into the prefix); CLI11 is header-only.
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE "${BEATDUEL_WEB_PREFIX}/include")
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${BEATDUEL_WEB_PREFIX}/include")
add_library(Threads::Threads INTERFACE IMPORTED)

# Inside the page the files sit in the browser's memory file system under fixed names.
set(BEATDUEL_ASSET_DIR "/assets")
set(BEATDUEL_GENERATED_DIR "/generated")

# The page's content, packed by tools/web/pack-content. The first download (beatduel.data,
# preloaded) holds the authored assets, the effects and the title's music as OGG, the text font
# and the list of the files fetched later: each song's two tracks, in site/generated/audio,
# fetched when a battle that plays the song loads (src/platform/web/web_fetch.cpp).
set(BEATDUEL_WEB_OUT "${CMAKE_BINARY_DIR}/site")
file(MAKE_DIRECTORY "${BEATDUEL_WEB_OUT}")

function(web_finish)
  set(out "${BEATDUEL_WEB_OUT}")
  set(content "${CMAKE_BINARY_DIR}/content")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  file(GLOB audio_files CONFIGURE_DEPENDS "${BEATDUEL_WEB_CONTENT}/audio/*.wav" "${BEATDUEL_WEB_CONTENT}/audio/*.ogg")
  add_custom_command(OUTPUT "${content}/stamp"
    COMMAND bash "${CMAKE_SOURCE_DIR}/tools/web/pack-content" "${CMAKE_SOURCE_DIR}/assets"
            "${BEATDUEL_WEB_CONTENT}" "${content}" "${out}"
    DEPENDS ${asset_files} ${audio_files} "${CMAKE_SOURCE_DIR}/tools/web/pack-content"
    COMMENT "Packing the web content (audio as OGG)"
    VERBATIM)
  add_custom_target(web_content DEPENDS "${content}/stamp")
  add_dependencies(beatduel web_content)
  # The first download is made when the program links: link again when the content changes.
  set_property(TARGET beatduel APPEND PROPERTY LINK_DEPENDS "${content}/stamp" "${CMAKE_SOURCE_DIR}/web/library-page.js")

  set_target_properties(beatduel PROPERTIES OUTPUT_NAME beatduel SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${out}")
  target_link_options(beatduel PRIVATE
    # The game's frame loop waits for the browser's next animation frame inside the loop.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    # Workers made before the program starts (a thread can start at once only on one of them):
    # the loader's thread, a rescale's pictures, two spare. In a page every thread is started
    # by the page's own thread (the loader's rasterizes alone there), so more would only be
    # started, each reading the whole script and the code, before the first frame and unused.
    "-sPTHREAD_POOL_SIZE=4"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456
    -sENVIRONMENT=web,worker -sEXPORTED_RUNTIME_METHODS=FS,stringToUTF8,UTF8ToString,lengthBytesUTF8
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free -lidbfs.js
    # SDL's audio back end calls these from its own JavaScript (a file: the names start with $).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json"
    # The page's own versions of a few library functions (the drawing scale's cap).
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library-page.js"
    -sEXIT_RUNTIME=0 -sINVOKE_RUN=1
    "SHELL:--preload-file ${content}/assets@/assets"
    "SHELL:--preload-file ${content}/generated@/generated"
    "SHELL:--preload-file ${content}/fonts@/usr/share/fonts/truetype/dejavu"
    "SHELL:--preload-file ${content}/fetched-later.txt@/fetched-later.txt")
  # The page around the program.
  foreach(f index.html manifest.webmanifest sw.js)
    configure_file("${CMAKE_SOURCE_DIR}/web/${f}" "${out}/${f}" COPYONLY)
  endforeach()
  # The installed page's icon: the player's own; and the app icons as PNG (any and maskable,
  # 192 and 512, and the 180-pixel one home screens of some phones take), rasterized by the
  # native build (tools/icons) from the art generator's assets/art/app.
  configure_file("${CMAKE_SOURCE_DIR}/assets/art/icons/icon-player-win.svg" "${out}/icon.svg" COPYONLY)
  foreach(png icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png apple-touch-icon.png)
    if(NOT EXISTS "${BEATDUEL_WEB_CONTENT}/web/${png}")
      message(FATAL_ERROR "${BEATDUEL_WEB_CONTENT}/web/${png} is missing: build the native target web_icons first (scripts/web does)")
    endif()
    configure_file("${BEATDUEL_WEB_CONTENT}/web/${png}" "${out}/${png}" COPYONLY)
  endforeach()
  # After every build: start.json (the sizes the page's download counts against) and a gzip and
  # a brotli copy of each page file for the server to send (tools/web/finish-site.mjs).
  find_program(BEATDUEL_NODE node REQUIRED)
  add_custom_target(web_site ALL
    COMMAND "${BEATDUEL_NODE}" "${CMAKE_SOURCE_DIR}/tools/web/finish-site.mjs" "${out}"
    DEPENDS beatduel "${CMAKE_SOURCE_DIR}/tools/web/finish-site.mjs"
    COMMENT "Finishing the page: start.json, gzip and brotli copies"
    VERBATIM)
endfunction()
