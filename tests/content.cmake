# Content checks: the committed charts are what the song descriptions make, the week records,
# charts and rendered tracks fit together, the game's own chart checker accepts every chart,
# and the generator's tests (tests/content) see its code compiled with the project's flags.
if(TARGET songgen)
  set(content_assets "${CMAKE_SOURCE_DIR}/assets")
  add_test(NAME content.charts_current
    COMMAND songgen charts "${content_assets}/songs" "${content_assets}" --check)
  add_test(NAME content.records_and_tracks
    COMMAND content_check "${content_assets}" "${BEATDUEL_GENERATED_DIR}/audio")

  file(GLOB content_charts CONFIGURE_DEPENDS "${content_assets}/charts/*/*.json")
  list(SORT content_charts)
  add_test(NAME content.check_chart COMMAND beatduel check-chart ${content_charts})

  if(TARGET beatduel_tests_content)
    target_sources(beatduel_tests_content PRIVATE ${SONGGEN_CORE_SOURCES})
    target_include_directories(beatduel_tests_content PRIVATE "${SONGGEN_INCLUDE_DIR}")
    # The tests read the rendered tracks.
    add_dependencies(beatduel_tests_content content_audio)
  endif()

  # The content benchmark links the generator; bench/ is configured after this file.
  function(beatduel_link_content_bench)
    if(TARGET bench_content)
      target_link_libraries(bench_content PRIVATE songgen_core)
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL beatduel_link_content_bench)
endif()
