# Compiles every file under a folder into the binary as a named resource: a generated source
# file holds the bytes, and tabuleiro::files finds them by their path relative to the folder.
function(tabuleiro_embed_resources target folder)
  file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS "${folder}/*")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded_resources.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DOUTPUT=${output} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${resource_files} ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding resources from ${folder}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
