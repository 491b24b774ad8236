# RAV_TRANSFORM_SANITIZE=address,undefined instruments every target of the build.
if(RAV_TRANSFORM_SANITIZE)
  add_compile_options(-fsanitize=${RAV_TRANSFORM_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${RAV_TRANSFORM_SANITIZE})
endif()
# A fuzzing build also gives libFuzzer coverage of every target's code.
if(RAV_TRANSFORM_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
