# File names in any language (names/file_names): on Windows in UTF-8 and in
# the code page, in two ANSI code pages, Western European (1252) and Japanese
# (932), which wine takes from the locale; each under engine-host, which also
# takes a name from its command line, and under the stock interpreters.
# Elsewhere names are bytes, and engine-host's run checks that its standard
# libraries' file functions work as before. Included from CMakeLists.txt
# beside it.
set(file_names ${CMAKE_CURRENT_SOURCE_DIR}/names/file_names)
set(picture ${PROJECT_SOURCE_DIR}/examples/sample.png)
if(WIN32)
  # wine reads the names of Linux files in the locale's character set, so the
  # locales must exist: made here, once, by glibc's localedef.
  find_program(LOCALEDEF_PROGRAM localedef REQUIRED)
  set(locales ${CMAKE_CURRENT_BINARY_DIR}/locales)
  set(code_pages 1252 932)
  set(locale_1252 fr_FR)
  set(locale_932 ja_JP)
  foreach(code_page IN LISTS code_pages)
    set(locale ${locales}/${locale_${code_page}}.UTF-8)
    if(NOT EXISTS ${locale}/LC_CTYPE)
      file(MAKE_DIRECTORY ${locales})
      execute_process(COMMAND ${LOCALEDEF_PROGRAM} -i ${locale_${code_page}} -f UTF-8 ${locale}
        OUTPUT_QUIET ERROR_QUIET)
      if(NOT EXISTS ${locale}/LC_CTYPE)
        message(FATAL_ERROR "localedef made no ${locale_${code_page}}.UTF-8 locale")
      endif()
    endif()
    set(environment_${code_page} LOCPATH=${locales} LANG=${locale_${code_page}}.UTF-8
      --unset=LC_ALL --unset=LC_CTYPE)
  endforeach()
  set(file_name_runners host ${interpreters})
  # The plug-in's copy lies away from the DLLs it needs: a stock interpreter
  # finds them on PATH (under wine RAV_WINEPATH), as a user's would.
  set(stock_path RAV_WINEPATH=$<TARGET_FILE_DIR:engine-host>)
else()
  set(code_pages bytes)
  set(environment_bytes)
  # The plug-in's copy finds its libraries where engine-host has loaded them.
  set(file_name_runners host)
  set(stock_path)
endif()

foreach(code_page IN LISTS code_pages)
  foreach(runner IN LISTS file_name_runners)
    set(folder ${work}/file_names/${code_page}/${runner})
    if(runner STREQUAL "host")
      set(program --name-on-command-line -- ${emulator} $<TARGET_FILE:engine-host>)
      set(environment ${environment_${code_page}})
    else()
      set(program -- ${${runner}_PROGRAM})
      set(environment ${environment_${code_page}} ${${runner}_environment} ${stock_path})
    endif()
    add_test(NAME engine.file_names.${code_page}.${runner}
      COMMAND ${CMAKE_COMMAND} -E env ${environment}
        ${file_names} ${folder} ${code_page} $<TARGET_FILE:rav_Transform> ${picture} ${program})
  endforeach()
endforeach()
