# The tokenizer's and loader's tests and benchmark read real documents, whose DTDs the SGML Open
# catalogue reader finds.
foreach(user IN ITEMS test_engine test_engine_book test_engine_annot bench_tokenizer)
  if(TARGET ${user})
    target_link_libraries(${user} PRIVATE sgml_catalog)
  endif()
endforeach()
