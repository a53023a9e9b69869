# The web page's tools, checked without a browser (tests/scripts/web_tools_check.sh).
foreach(check install port)
  add_test(NAME scripts.web_tools_${check}
    COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/web_tools_check.sh" ${check})
  set_tests_properties(scripts.web_tools_${check} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
