# The real FFT against FFTW (benchmark only), and the block convolver's cost
# per sample against plain FFT convolution.
pkg_check_modules(KG_FFTW3F IMPORTED_TARGET fftw3f)
if(KG_FFTW3F_FOUND)
  kg_add_benchmark(NAME kg_dspblocks_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/BlocksBench.cpp
    LIBS kg_dspblocks PkgConfig::KG_FFTW3F)
endif()
