# Bullet's CMake config file on Debian is broken; pkg-config is reliable.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(stallora_engine PRIVATE PkgConfig::BULLET)
