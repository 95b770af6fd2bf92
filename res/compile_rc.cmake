# Compiles a code-page-932 resource script into a 32-bit .res with windres.
#   cmake -DICONV=... -DWINDRES=... -DPREPROCESSOR=... -DINPUT=x.rc -DOUTPUT=x.res
#         -DINCLUDE_DIRS="dir|dir" -P compile_rc.cmake
# windres misreads a double-byte Shift-JIS character whose second byte is 0x5C
# when '"' or '\' follows (it takes the 0x5C for a backslash escape), so the
# script is first converted to UTF-8 and compiled under code page 65001.
foreach(variable ICONV WINDRES PREPROCESSOR INPUT OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "compile_rc.cmake: ${variable} is not set")
  endif()
endforeach()

get_filename_component(name "${INPUT}" NAME_WE)
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
set(utf8_script "${output_dir}/${name}.utf8.rc")

execute_process(
  COMMAND "${ICONV}" -f CP932 -t UTF-8 "${INPUT}"
  OUTPUT_VARIABLE text
  ERROR_VARIABLE iconv_error
  RESULT_VARIABLE iconv_result)
if(NOT iconv_result EQUAL 0)
  message(FATAL_ERROR "${INPUT} is not valid code page 932 text: ${iconv_error}")
endif()

# The stored script names code page 932; the converted copy must say 65001.
set(pragma_pattern "#[ \t]*pragma[ \t]+code_page[ \t]*\\([ \t]*[0-9A-Za-z]+[ \t]*\\)")
if(text MATCHES "${pragma_pattern}")
  string(REGEX REPLACE "${pragma_pattern}" "#pragma code_page(65001)" text "${text}")
else()
  set(text "#pragma code_page(65001)\n${text}")
endif()
file(WRITE "${utf8_script}" "${text}")

set(include_arguments)
string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")
foreach(directory ${include_dirs})
  list(APPEND include_arguments "--include-dir=${directory}")
endforeach()
execute_process(
  COMMAND "${WINDRES}" "--preprocessor=${PREPROCESSOR}" ${include_arguments}
          -i "${utf8_script}" -O res -o "${OUTPUT}"
  RESULT_VARIABLE windres_result)
if(NOT windres_result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "windres could not compile ${INPUT} (converted copy: ${utf8_script})")
endif()
