pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(stallora_engine PRIVATE PkgConfig::OPENAL PkgConfig::SNDFILE)
