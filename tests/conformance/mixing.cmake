# The mixing part of the independent verifier, against korvel-crypto-tool's mix subcommand.
# Included from this folder's CMakeLists.txt (after NODE_EXECUTABLE is found).
if(NOT TEST conformance_mixing)
  add_test(NAME conformance_mixing
           COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_LIST_DIR}/mixing.test.js
           WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(conformance_mixing PROPERTIES
    LABELS conformance
    COST 20
    ENVIRONMENT "KORVEL_CRYPTO_TOOL=$<TARGET_FILE:korvel-crypto-tool>"
    TIMEOUT 600)
endif()
