# For the scripts that run the README's commands on a clean copy of the sources (FONTE: the source
# folder; PASTA: the scratch folder).

# A clean copy of the sources in PASTA/copia: the sources only, no build folder.
function(copia_limpa)
  file(REMOVE_RECURSE "${PASTA}")
  file(MAKE_DIRECTORY "${PASTA}/copia")
  foreach(parte CMakeLists.txt README.md src tests bench)
    if(EXISTS "${FONTE}/${parte}")
      file(COPY "${FONTE}/${parte}" DESTINATION "${PASTA}/copia")
    endif()
  endforeach()
endfunction()

# The configure step (up to the first "&&") of the README line that holds `marca`.
function(comando_do_readme marca saida)
  file(STRINGS "${FONTE}/README.md" linhas)
  foreach(linha IN LISTS linhas)
    string(FIND "${linha}" "${marca}" pos)
    if(pos GREATER -1)
      string(FIND "${linha}" "&&" fim)
      string(SUBSTRING "${linha}" 0 ${fim} configurar)
      string(STRIP "${configurar}" configurar)
      separate_arguments(argumentos UNIX_COMMAND "${configurar}")
      list(POP_FRONT argumentos programa)
      if(NOT programa STREQUAL "cmake")
        message(FATAL_ERROR "README line with '${marca}' does not start with cmake: ${linha}")
      endif()
      set(${saida} "${argumentos}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "README has no command line with '${marca}'")
endfunction()
