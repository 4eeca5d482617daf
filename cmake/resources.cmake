# Compiles resources/*.rc with llvm-rc and embeds the resulting .res files.
find_program(KW_LLVM_RC NAMES llvm-rc llvm-rc-14 llvm-rc-15 llvm-rc-16 REQUIRED)
file(GLOB KW_RC_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc)
file(GLOB KW_RC_DEPENDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.h
     ${CMAKE_SOURCE_DIR}/resources/*/*)
set(KW_RES_DIR ${CMAKE_BINARY_DIR}/generated/res)
file(MAKE_DIRECTORY ${KW_RES_DIR})
set(KW_RES_FILES)
foreach(rc ${KW_RC_FILES})
  get_filename_component(name ${rc} NAME_WE)
  set(res ${KW_RES_DIR}/${name}.res)
  # llvm-rc reads any argument starting with '/' as a switch ("/ci/x.rc" would be
  # the /c code-page switch), so the script is named relative to its own folder.
  add_custom_command(
    OUTPUT ${res}
    COMMAND ${KW_LLVM_RC} -c 65001 -I ${CMAKE_SOURCE_DIR}/resources -I ${CMAKE_SOURCE_DIR}
            -fo ${res} ${name}.rc
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/resources
    DEPENDS ${rc} ${KW_RC_DEPENDS}
    COMMENT "Compiling resource script ${name}.rc"
    VERBATIM)
  list(APPEND KW_RES_FILES ${res})
endforeach()
set(KW_RES_SOURCE ${CMAKE_BINARY_DIR}/generated/embedded_resources.cpp)
add_custom_command(
  OUTPUT ${KW_RES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUT=${KW_RES_SOURCE} "-DFILES=${KW_RES_FILES}"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  DEPENDS ${KW_RES_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  COMMENT "Embedding compiled resources"
  VERBATIM)
add_custom_target(kw_resources DEPENDS ${KW_RES_SOURCE})
# The embedding source names the .res files only by path, so its object must be rebuilt
# whenever a compiled resource changes.
set_source_files_properties(${KW_RES_SOURCE} PROPERTIES OBJECT_DEPENDS "${KW_RES_FILES}")
