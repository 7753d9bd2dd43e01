# Configures a clean copy of the sources with the README's two commands in one build folder, in
# either order, then asks Ninja (the README's generator) whether the README's `cmake --build build
# --target vornace_simples` has a target to build: the target must be known whatever options the
# last command left. When neither the tests nor the benchmarks are on, the default build must not
# make it. Ninja's query tool reads the build files as they are, without building anything.
# Run with: cmake -DFONTE=<source folder> -DPASTA=<scratch folder> -P alvo_simples.cmake
if(NOT FONTE OR NOT PASTA)
  message(FATAL_ERROR "FONTE and PASTA must be given")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/readme.cmake")

copia_limpa()

comando_do_readme("--target vornace" rapido)
comando_do_readme("ctest" testes)

# Runs a command in the copy; stops the test with its output when its status is not 0.
function(rodar descricao saida)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${PASTA}/copia"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${descricao}:\n${out}\n${err}")
  endif()
  set(${saida} "${out}" PARENT_SCOPE)
endfunction()

find_program(NINJA NAMES ninja ninja-build REQUIRED)
foreach(ordem "testes;rapido" "rapido;testes")
  file(REMOVE_RECURSE "${PASTA}/copia/build")
  foreach(comando IN LISTS ordem)
    rodar("The README's ${comando} command does not configure (order: ${ordem})" out
          "${CMAKE_COMMAND}" ${${comando}})
  endforeach()
  rodar("After the README's commands in the order ${ordem}, vornace_simples is not a target of the build" out
        "${NINJA}" -C build -t query vornace_simples)
  if(ordem STREQUAL "testes;rapido")
    # Tests and benchmarks off: the default build is the program alone.
    rodar("The default build of the quick start's configuration cannot be listed" out
          "${NINJA}" -C build -t query all)
    string(FIND "${out}" "vornace_simples" pos)
    if(pos GREATER -1)
      message(FATAL_ERROR "Without tests and benchmarks the default build makes vornace_simples:\n${out}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${PASTA}")
