find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(stallora_engine PRIVATE SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB)
