# For the scripts that run the README's commands on a clean copy of the sources (FONTE: the source
# folder).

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
