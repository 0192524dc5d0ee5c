# The user's preset file: opened, read, applied and saved into.
kg_add_fuzzer(NAME presetdocument_fuzzer SOURCES PresetDocumentFuzz.cpp LIBS kgf_presets
  COVER kgf_presets kg_dspframe)
