# The allocator the designer links (and the benchmarks that measure it): jemalloc.
# Opening a large chart makes some hundred thousand small blocks and emptying it
# frees them; glibc's allocator then gathers the freed blocks whenever a large
# one (a picture) is freed, and its heap grows and shrinks a page at a time.
# A sanitizer build keeps the sanitizers' own allocator.
add_library(veltrix_designer_allocator INTERFACE)
if(NOT VELTRIX_SANITIZE)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
  target_link_libraries(veltrix_designer_allocator INTERFACE PkgConfig::JEMALLOC)
endif()
