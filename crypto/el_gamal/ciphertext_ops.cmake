# The ciphertext operations, as their own target so that the mixing modules can build on them
# without the rest of el_gamal. Included once, by whichever CMakeLists.txt comes first.
if(NOT TARGET korvel_ciphertext_ops)
  add_library(korvel_ciphertext_ops STATIC ${CMAKE_CURRENT_LIST_DIR}/ciphertext_ops.cpp)
  target_include_directories(korvel_ciphertext_ops PUBLIC ${PROJECT_SOURCE_DIR}/crypto)
  target_link_libraries(korvel_ciphertext_ops PUBLIC korvel_group TBB::tbb)
  korvel_unit_test(ciphertext_ops_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ciphertext_ops_test.cpp
                   LIBS korvel_ciphertext_ops)
endif()
