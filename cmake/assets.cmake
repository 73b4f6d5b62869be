# Data compiled into the program. Add a line per file.
# The built-in campaigns: one file per chamber under src/chambers/data/<campaign>/
# (NNN.json, with NNN.solution.txt and NNN.refute-<why>.txt beside it), joined
# into one list per campaign at build time.
foreach(camp main portals lab)
  set(dir ${CMAKE_SOURCE_DIR}/src/chambers/data/${camp})
  file(GLOB _chambers CONFIGURE_DEPENDS ${dir}/[0-9][0-9][0-9].json)
  set(list_json ${CMAKE_BINARY_DIR}/lists/${camp}.json)
  add_custom_command(OUTPUT ${list_json}
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DOUT=${list_json} -P ${CMAKE_SOURCE_DIR}/cmake/assemble_list.cmake
    DEPENDS ${_chambers} ${CMAKE_SOURCE_DIR}/cmake/assemble_list.cmake VERBATIM)
  embed(chambers_${camp} ${list_json})
endforeach()
embed(font_sans_regular ${CMAKE_SOURCE_DIR}/assets/fonts/LiberationSans-Regular.ttf)
embed(font_sans_bold ${CMAKE_SOURCE_DIR}/assets/fonts/LiberationSans-Bold.ttf)
embed(font_mono_regular ${CMAKE_SOURCE_DIR}/assets/fonts/LiberationMono-Regular.ttf)
embed(font_mono_bold ${CMAKE_SOURCE_DIR}/assets/fonts/LiberationMono-Bold.ttf)
embed(chambers_catalog ${CMAKE_SOURCE_DIR}/src/chambers/data/catalog.json)

# Built-in chamber plans: every <campaign>/NNN.solution.txt (named "<campaign>/<N>")
# and every <campaign>/NNN.refute-<why>.txt (named "<campaign>/<N>/<why>"), in
# one table that the replay command, the validator and the tests read.
file(GLOB_RECURSE SOLUTION_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/chambers/data/*.solution.txt
  ${CMAKE_SOURCE_DIR}/src/chambers/data/*.refute-*.txt)
list(SORT SOLUTION_FILES)
set(_sol_decls "")
set(_sol_rows "")
set(_sol_n 0)
foreach(f ${SOLUTION_FILES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src/chambers/data ${f})
  if(rel MATCHES "^([a-z]+)/0*([0-9]+)\\.solution\\.txt$")
    set(name "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
  elseif(rel MATCHES "^([a-z]+)/0*([0-9]+)\\.refute-([a-z0-9-]+)\\.txt$")
    set(name "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}/${CMAKE_MATCH_3}")
  else()
    message(FATAL_ERROR "plan file with an unexpected name: ${rel}")
  endif()
  set(sym vitrello_solution_${_sol_n})
  embed(${sym} ${f})
  string(APPEND _sol_decls "extern const unsigned char ${sym}[];\nextern const std::size_t ${sym}_size;\n")
  string(APPEND _sol_rows "    {\"${name}\", ${sym}, &${sym}_size},\n")
  math(EXPR _sol_n "${_sol_n} + 1")
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/embed/solutions_table.cpp CONTENT
"// generated: the built-in chamber solutions
#include \"sim/solution.h\"
${_sol_decls}
namespace vt {
extern const EmbeddedText kSolutionFiles[] = {
${_sol_rows}    {nullptr, nullptr, nullptr}};
extern const std::size_t kSolutionFileCount = ${_sol_n};
}  // namespace vt
")
list(APPEND EMBED_SRCS ${CMAKE_BINARY_DIR}/embed/solutions_table.cpp)

# The ten music tracks, in their list order. They are large, so they are
# pulled in by the assembler (.incbin) instead of being spelt out as C++
# arrays; a missing file gives an empty track that the player drops.
function(embed_binary sym file)
  set(out ${CMAKE_BINARY_DIR}/embed/${sym}.cpp)
  if(EXISTS ${file})
    file(WRITE ${out}.tmp "// generated: the bytes of ${file}\n"
      "__asm__(\".section .rodata\\n.balign 16\\n.global ${sym}\\n${sym}:\\n"
      ".incbin \\\"${file}\\\"\\n${sym}_end:\\n.balign 8\\n.global ${sym}_size\\n"
      "${sym}_size:\\n.quad ${sym}_end - ${sym}\\n.previous\\n\");\n")
  else()
    file(WRITE ${out}.tmp "// generated: ${file} was missing\n#include <cstddef>\n"
      "extern \"C\" const unsigned char ${sym}[1] = {0};\n"
      "extern \"C\" const std::size_t ${sym}_size = 0;\n")
  endif()
  configure_file(${out}.tmp ${out} COPYONLY)
  if(EXISTS ${file})
    set_source_files_properties(${out} PROPERTIES OBJECT_DEPENDS "${file}")
  endif()
  set(EMBED_SRCS ${EMBED_SRCS} ${out} PARENT_SCOPE)
endfunction()
set(VITRELLO_TRACKS Behind_The_Airtight_Seal Cold_Iron_Labyrinth Nerve_Calibration
  Observation_Level_Seven Pareti_Di_Vetro Sotto_Vetro Sterile_Hallways Sterile_Hallways_2
  Under_Glass Vetro_e_Mente)
set(i 0)
foreach(t ${VITRELLO_TRACKS})
  embed_binary(vt_music_${i} ${CMAKE_SOURCE_DIR}/assets/Music/${t}.mp3)
  math(EXPR i "${i} + 1")
endforeach()
