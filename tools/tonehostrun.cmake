# tonehost-cli run: the headless engine as the application starts it.
find_package(Qt6 REQUIRED COMPONENTS Core Network)
target_link_libraries(tonehost-cli PRIVATE kg_engine_root kg_platform Qt6::Core)
