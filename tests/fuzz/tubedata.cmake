# Tube data files through the triode stage's loader and the checked table
# reader of the phase inverter and the push-pull stage.
kg_add_fuzzer(NAME tubedata_fuzzer SOURCES TubeDataFuzz.cpp LIBS kg_tubes COVER kg_tubes_core kg_tubes)
