# The build machine's header-only option parser for the cross build. Its headers are offered
# through a folder of their own: the machine's /usr/include must not reach the cross compiler.
if(TARGET CLI11::CLI11)
    return()
endif()
find_path(KANDREL_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT KANDREL_CLI11_HEADERS)
    set(CLI11_FOUND FALSE)
    return()
endif()
set(_kandrel_cli11_include ${CMAKE_BINARY_DIR}/cross-include)
file(MAKE_DIRECTORY ${_kandrel_cli11_include})
if(NOT EXISTS ${_kandrel_cli11_include}/CLI)
    file(CREATE_LINK ${KANDREL_CLI11_HEADERS}/CLI ${_kandrel_cli11_include}/CLI SYMBOLIC)
endif()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${_kandrel_cli11_include})
set(CLI11_FOUND TRUE)
