# A fill rule that does not suit its field's type must stop the build of the block: copies the writer's
# sources, plants the mismatch in a register table and compiles the block's source, which must fail with
# the table's message.
# Arguments: -DFONTES=<project source> -DPASTA=<work folder> -DCXX=<compiler> -DINCLUDES=<a|b|c>
#            -DCAMPO=<the field line as it is> -DTROCA=<the same line with the wrong rule>
file(REMOVE_RECURSE ${PASTA})
file(COPY ${FONTES}/efd DESTINATION ${PASTA})
file(READ ${PASTA}/efd/bloco_0.def tabela)
string(FIND "${tabela}" "${CAMPO}" posicao)
if(posicao LESS 0)
  message(FATAL_ERROR "the table has no line '${CAMPO}'")
endif()
string(REPLACE "${CAMPO}" "${TROCA}" tabela "${tabela}")
file(WRITE ${PASTA}/efd/bloco_0.def "${tabela}")
string(REPLACE "|" ";" includes "${INCLUDES}")
set(args -std=c++20 -fPIC -fsyntax-only -I${PASTA})
foreach(d ${includes})
  list(APPEND args -isystem ${d})
endforeach()
execute_process(COMMAND ${CXX} ${args} ${PASTA}/efd/efdbloco_0.cpp RESULT_VARIABLE status ERROR_VARIABLE saida OUTPUT_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "'${TROCA}' compiled")
endif()
if(NOT saida MATCHES "does not suit its type")
  message(FATAL_ERROR "the compiler failed for another reason:\n${saida}")
endif()
message(STATUS "'${TROCA}' does not compile, as it must")
