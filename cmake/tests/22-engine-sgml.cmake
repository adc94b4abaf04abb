# The engine tests run the SGML checker.
add_dependencies(test_engine markvet)
# The tokenizer's benchmark runs the checker beside the reference parser.
if(TARGET bench_tokenizer)
  add_dependencies(bench_tokenizer markvet)
endif()
