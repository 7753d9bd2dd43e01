# Configures a clean copy of the sources as the README's two commands do, on a machine where
# GoogleTest cannot be found: the quick start (program and example) must configure, the test
# command must stop with a message that says how to build the program alone.
# Run with: cmake -DFONTE=<source folder> -DPASTA=<scratch folder> -P sem_googletest.cmake
if(NOT FONTE OR NOT PASTA)
  message(FATAL_ERROR "FONTE and PASTA must be given")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/readme.cmake")

copia_limpa()

comando_do_readme("--target vornace" rapido)
execute_process(COMMAND "${CMAKE_COMMAND}" ${rapido} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                WORKING_DIRECTORY "${PASTA}/copia" RESULT_VARIABLE status OUTPUT_VARIABLE saida ERROR_VARIABLE erro)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The quick start does not configure without GoogleTest:\n${saida}\n${erro}")
endif()
if(NOT EXISTS "${PASTA}/copia/build/build.ninja" AND NOT EXISTS "${PASTA}/copia/build/Makefile")
  message(FATAL_ERROR "The quick start configured no build folder")
endif()

file(REMOVE_RECURSE "${PASTA}/copia/build")
comando_do_readme("ctest" testes)
execute_process(COMMAND "${CMAKE_COMMAND}" ${testes} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                WORKING_DIRECTORY "${PASTA}/copia" RESULT_VARIABLE status OUTPUT_VARIABLE saida ERROR_VARIABLE erro)
if(status EQUAL 0)
  message(FATAL_ERROR "The test command configured without GoogleTest (its tests would not be built)")
endif()
string(FIND "${erro}" "-DVORNACE_TESTS=OFF" pos)
if(pos EQUAL -1)
  message(FATAL_ERROR "The test command without GoogleTest does not say how to build the program alone:\n${erro}")
endif()
file(REMOVE_RECURSE "${PASTA}")
