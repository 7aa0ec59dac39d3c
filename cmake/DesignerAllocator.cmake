# The allocator the designer links (and the benchmarks that measure it): jemalloc.
# Opening a large chart makes hundreds of thousands of small blocks and emptying
# it frees them; glibc's allocator gathers the freed small blocks whenever a
# large one (a picture) is freed, a third of the time of emptying a painted
# chart. A sanitizer build keeps the sanitizers' own allocator.
add_library(veltrix_designer_allocator INTERFACE)
if(NOT VELTRIX_SANITIZE)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
  target_link_libraries(veltrix_designer_allocator INTERFACE PkgConfig::JEMALLOC)
endif()
