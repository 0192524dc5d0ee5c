# The 'elck' chunk read into controls of each kind and compared with them.
kg_add_fuzzer(NAME elckchunk_fuzzer SOURCES ElckChunkFuzz.cpp LIBS kg_pluginlib_base COVER kg_pluginlib_base)
