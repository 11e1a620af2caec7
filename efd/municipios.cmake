# Turns municipios.csv (codigo_ibge,nome,uf; UTF-8, header line) into the C++ source of the municipality table.
# Run as: cmake -DINPUT=<csv> -DOUTPUT=<cpp> -P municipios.cmake. Rows come out sorted by code; bad rows stop the build.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "usage: cmake -DINPUT=<csv> -DOUTPUT=<cpp> -P municipios.cmake")
endif()

# Names made only of these characters are written as they are; any other name
# (accents, quotes, backslashes, brackets) is written byte by byte as \x escapes.
# A ';' cannot occur in a name: CMake splits lines there, and the row is reported as malformed.
set(plainName "^[A-Za-z0-9 '().-]*$")

file(STRINGS "${INPUT}" lines ENCODING UTF-8)
list(LENGTH lines lineCount)
if(lineCount LESS 2)
  message(FATAL_ERROR "${INPUT}: no rows")
endif()
list(POP_FRONT lines header)
string(STRIP "${header}" header)
# A byte order mark, if any, stays in front of the first column name.
if(NOT header MATCHES "codigo_ibge,nome,uf$")
  message(FATAL_ERROR "${INPUT}: unexpected header '${header}'")
endif()

set(rows "")
set(lineNumber 1)
foreach(line IN LISTS lines)
  math(EXPR lineNumber "${lineNumber} + 1")
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  # The code is the first field and the state the last one; the name is what lies between,
  # so a quoted name holding a comma needs no special parsing.
  if(NOT line MATCHES "^([1-9][0-9][0-9][0-9][0-9][0-9][0-9]),(.+),([A-Z][A-Z])$")
    message(FATAL_ERROR "${INPUT}:${lineNumber}: malformed row '${line}'")
  endif()
  set(code "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  set(uf "${CMAKE_MATCH_3}")
  if(name MATCHES "^\"(.*)\"$")
    string(REPLACE "\"\"" "\"" name "${CMAKE_MATCH_1}")
  endif()
  if(NOT name MATCHES "${plainName}")
    string(HEX "${name}" hex)
    string(REGEX REPLACE "(..)" "\\\\x\\1" name "${hex}")
  endif()
  # The seven-digit code leads each row, so sorting the text sorts by code.
  list(APPEND rows "${code}|${name}|${uf}")
endforeach()

list(SORT rows)

set(codes "")
set(names "")
set(ufs "")
set(count 0)
set(previous "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([0-9]+)\\|(.*)\\|([A-Z][A-Z])$" unused "${row}")
  set(code "${CMAKE_MATCH_1}")
  if(code STREQUAL previous)
    message(FATAL_ERROR "${INPUT}: code ${code} appears more than once")
  endif()
  set(previous "${code}")
  # Codes were checked to start with a non-zero digit, so they are decimal literals, not octal.
  string(APPEND codes "    ${code},\n")
  string(APPEND names "    \"${CMAKE_MATCH_2}\",\n")
  string(APPEND ufs "    \"${CMAKE_MATCH_3}\",\n")
  math(EXPR count "${count} + 1")
endforeach()

set(content "// Municipality table generated from municipios.csv by municipios.cmake; do not edit.
// Three parallel arrays ordered by IBGE code; names are UTF-8.
#include <cstddef>

namespace efd::municipiosdata {

extern const std::size_t count;
extern const int codigos[];
extern const char *const nomes[];
extern const char ufs[][3];

const std::size_t count = ${count};

const int codigos[] = {
${codes}};

const char *const nomes[] = {
${names}};

const char ufs[][3] = {
${ufs}};

} // namespace efd::municipiosdata
")

# Rewriting an unchanged file would only trigger needless rebuilds.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${content}" @ONLY)
