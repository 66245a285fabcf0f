# Programs link the libraries' ordinary code unless their KORVANE_LTO
# property asks for link-time optimisation (the distributed programs, below),
# done in four jobs at most like the rest of the build.
if(NOT KORVANE_SANITIZE)
  add_link_options($<IF:$<BOOL:$<TARGET_PROPERTY:KORVANE_LTO>>,-flto=4,-fno-lto>)
endif()

# One static library per source folder; its sources are the .cpp files of that
# folder and its subfolders (a program's *_main.cpp excepted), so adding a
# file needs no edit here.
function(korvane_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  # Link-time optimisation code is kept beside the ordinary code: the
  # distributed programs are linked with it (calls across folders, such as
  # the shell's port reads into the BIOS, are inlined), tests without it.
  if(NOT KORVANE_SANITIZE)
    target_compile_options(${name} PRIVATE -flto -ffat-lto-objects)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# Copies a built program into the distribution under its DOS name. It is
# linked with link-time optimisation and with the C++ run-time built in, which
# spares every start of it (the shell starts again after each command) the
# dynamic linker's relocations of the shared C++ library; sanitizer builds
# keep the shared one that the sanitizers expect.
function(korvane_dist_program target dos_name)
  if(NOT KORVANE_SANITIZE)
    set_target_properties(${target} PROPERTIES KORVANE_LTO ON)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${KORVANE_DIST_DIR}/${dos_name})
endfunction()
