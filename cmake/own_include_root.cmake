# A library's include root holds only its own source folder (a link made at configure time), so
# a library compiles against its own headers and those of the libraries it links, and an include
# of a folder it does not link fails to compile: CMake, not only the layering check, holds the
# layers. Tests, benchmarks and tools keep the whole source tree as their include root.
function(kandrel_own_include_root target folder)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT EXISTS "${root}/${folder}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
