# Impulse-response files through ReadIRFile and ReadScrambledFloatFile.
kg_add_fuzzer(NAME irfile_fuzzer SOURCES IRFileFuzz.cpp LIBS kgf_irfile COVER kgf_irfile)
