# The build machine's header-only JSON library for the cross build. Its headers are offered
# through a folder of their own: the machine's /usr/include must not reach the cross compiler.
if(TARGET nlohmann_json::nlohmann_json)
    return()
endif()
find_path(KANDREL_NLOHMANN_HEADERS nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT KANDREL_NLOHMANN_HEADERS)
    set(nlohmann_json_FOUND FALSE)
    return()
endif()
set(_kandrel_json_include ${CMAKE_BINARY_DIR}/cross-include)
file(MAKE_DIRECTORY ${_kandrel_json_include})
if(NOT EXISTS ${_kandrel_json_include}/nlohmann)
    file(CREATE_LINK ${KANDREL_NLOHMANN_HEADERS}/nlohmann ${_kandrel_json_include}/nlohmann
         SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${_kandrel_json_include})
set(nlohmann_json_FOUND TRUE)
