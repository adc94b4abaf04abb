# The annotation store and the history lists: small SGML-coded user files read through the
# tokenizer and saved through a temporary file.
vordix_module(engine_annot DIRS engine/annot USES engine_base engine_sgml)
