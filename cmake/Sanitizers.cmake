# RAV_TRANSFORM_SANITIZE=address,undefined instruments every target of the build.
if(RAV_TRANSFORM_SANITIZE)
  add_compile_options(-fsanitize=${RAV_TRANSFORM_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${RAV_TRANSFORM_SANITIZE})
endif()
