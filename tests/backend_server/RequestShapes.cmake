# ombrel_request_shapes(<test target> <name>)
# The request shapes that the target's tests whose names contain "RequestShape" save (through
# OmbrelTest::SaveAndCheckShape) are checked again by ctest as a whole: <name>.RecordRequestShapes
# runs those tests with the shapes going to ${CMAKE_BINARY_DIR}/request-shapes/<name>, then
# <name>.RequestShapes runs check_requests.py over that folder.
# Use: include(${PROJECT_SOURCE_DIR}/tests/backend_server/RequestShapes.cmake) in a test folder.
include_guard(GLOBAL)

function(ombrel_request_shapes target name)
  set(dir ${CMAKE_BINARY_DIR}/request-shapes/${name})
  set(here ${PROJECT_SOURCE_DIR}/tests/backend_server)
  add_test(NAME ${name}.RecordRequestShapes
    COMMAND sh -c "rm -rf '${dir}' && mkdir -p '${dir}' && OMBREL_REQUEST_SHAPES_DIR='${dir}' \"$0\" --gtest_filter='*RequestShape*'"
            $<TARGET_FILE:${target}>)
  set_tests_properties(${name}.RecordRequestShapes PROPERTIES FIXTURES_SETUP ${name}_request_shapes
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
  add_test(NAME ${name}.RequestShapes
    COMMAND python3 ${here}/check_requests.py --table ${here}/operations.json --at-least 1 ${dir})
  set_tests_properties(${name}.RequestShapes PROPERTIES FIXTURES_REQUIRED ${name}_request_shapes)
endfunction()
